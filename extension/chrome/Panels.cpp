/*
 * Fills two sheets, one with the download folder setting and the version, the other with a
 * library's details, and gives both a default button.
 */
#include "extension/chrome/Panels.h"

#include "app/Utils/PreferenceControls.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "controls/DXSlateLabel.h"
#include "controls/Form.h"
#include "platform/Texts.h"

namespace extension {

DXPreferencesPanel::DXPreferencesPanel() : Sheet(LocalizedString("extension.preferences"))
{
    auto* form = new Form;
    preferences::addDownloadFolder(*form);
    form->addHint(LocalizedString("extension.preferences.downloads.hint"));
    body()->addLayout(form);

    // Reads the application version, which must be set before the panel is built. "2.5.1" appears
    // as "2.5(2.5.1)"; a suffix such as "-beta" is dropped by the parsing.
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    const QString shortVersion = QVersionNumber(version.majorVersion(), version.minorVersion()).toString();
    addAccessory(new DXSlateLabel(formatText("Workflow Extension Ver %@(%@)", shortVersion, version.toString()),
                                  look::Font::Small, DXSlateLabel::Tone::Secondary));
    addDefaultButton();
}

DXLibraryInfoPanel::DXLibraryInfoPanel(const client::LibraryPtr& library)
{
    setWindowTitle(LocalizedString("librarybar.info"));
    auto* view = new LibraryInfoView(library);
    // The sheet's body surrounds the view, whose own margins would add a second inset.
    view->layout()->setContentsMargins({});
    body()->addWidget(view);
    addDefaultButton();
}

} // namespace extension
