/*
 * Lays out the sheets that ask how an annotation file is to be imported. The base panel makes the
 * form and the buttons, each derived panel adds its own rows, and the getters read the controls
 * directly.
 */
#include "app/annotations/ImportPanels.h"

#include "controls/Form.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

ImportPanel::ImportPanel(const QString& title, const QString& path) : Sheet(title), m_form(new Form)
{
    setSubtitle(paths::fileName(path));
    body()->addLayout(m_form);
    addCancelButton();
    addDefaultButton(LocalizedString("inspector.annotation.import.button"));
}

// Each derived constructor has to call this, because mergeAnnotation() uses the check box without
// testing it.
void ImportPanel::addMergeCheckBox(const QString& hint)
{
    m_mergeAnnotationCheckBox = m_form->addCheckBox(LocalizedString("inspector.annotation.import.merge"));
    m_form->addHint(hint);
}

bool ImportPanel::mergeAnnotation() const
{
    return m_mergeAnnotationCheckBox->isChecked();
}

// The base constructor has already made m_form, so the choice can be added in the initializer
// list.
DXImportSRTPanel::DXImportSRTPanel(const QString& path)
    : ImportPanel(LocalizedString("inspector.annotation.import.srt.title"), path),
      m_timeStampSource(m_form->addChoice(LocalizedString("inspector.annotation.import.times"),
                                          {LocalizedString("inspector.annotation.import.times.absolute"),
                                           LocalizedString("inspector.annotation.import.times.timecode")}))
{
    m_form->addHint(LocalizedString("inspector.annotation.import.times.hint"));
    addMergeCheckBox(LocalizedString("inspector.annotation.import.merge.srt.hint"));
}

bool DXImportSRTPanel::absoluteTime() const
{
    // Depends on the order of the choices in the constructor, where the absolute times come first.
    return m_timeStampSource->currentIndex() == 0;
}

DXImportFCPXMLPanel::DXImportFCPXMLPanel(const QString& path)
    : ImportPanel(LocalizedString("inspector.annotation.import.xml.title"), path)
{
    addMergeCheckBox(LocalizedString("inspector.annotation.import.merge.xml.hint"));
}
