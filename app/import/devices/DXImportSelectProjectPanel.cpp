/*
 * Lets the user pick an existing target for an import or name a new one, and closes only once that
 * target exists. Each change in the chooser decides anew whether the import button can be pressed.
 * Accepting takes an existing project at once, or asks the project tree for a new one and stays
 * open until the answer comes. The project is stored before the base class accepts, so a caller
 * can read it as soon as the sheet has closed.
 */
#include "app/import/devices/DXImportSelectProjectPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/import/views/TargetChooser.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Form.h"
#include "platform/Texts.h"

DXImportSelectProjectPanel::DXImportSelectProjectPanel(client::LibraryPtr library)
    : Sheet(LocalizedString("import.device.target.title")), m_library(std::move(library))
{
    auto* form = new Form;
    body()->addLayout(form);
    m_target = new TargetChooser(*form, m_library, nullptr);
    addCancelButton();
    QPushButton* okButton = addDefaultButton(LocalizedString("import.button.import"));
    okButton->setEnabled(false);
    m_target->focusName();

    const auto changed = [this, okButton] {
        const ImportDestination destination = m_target->destination();
        okButton->setEnabled(destination.isComplete());
        // A new name has no id yet, so only an existing project is remembered, and that happens on
        // the choice itself, even if the sheet is cancelled later.
        if (destination.project)
            preferences::recentImportProjectID.set(destination.project->id());
    };
    connect(m_target, &TargetChooser::projectChanged, this, changed);
    connect(m_target, &TargetChooser::nameChanged, this, changed);
}

void DXImportSelectProjectPanel::accept()
{
    // The current library can change while the sheet is open, and a target in the former one is
    // refused. The sheet stays open behind the alert.
    if (DXAppData::sharedData().currentLibrary() != m_library)
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("project.message.not.exist.library"));
    // Existing and new projects both end here. After an error the sheet is usable again, so
    // another name can be tried.
    const auto chosen = [this](const Result<client::ProjectPtr>& project) {
        setBusy(false);
        if (!project)
            return DXAlertBox::showOKAlertBoxWithMessage(project.error().description);
        m_selectedProject = *project;
        Sheet::accept();
    };
    const ImportDestination destination = m_target->destination();
    if (destination.project)
        return chosen(destination.project);
    setBusy(true);
    m_library->projectTree().addProjectWithName(destination.newProjectName, this, chosen);
}
