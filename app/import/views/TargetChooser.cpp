/*
 * Keeps the project that an import goes to, with null standing for a new project named in the text
 * field. `m_selectedProject` is the actual choice, while `m_popupSelectionProject` is the one the
 * menu offers first. A choice in the menu or the picker goes through `select`, which rebuilds the
 * menu, shows or hides the name row and then emits `projectChanged`.
 */
#include "app/import/views/TargetChooser.h"

#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Preferences.h"
#include "app/Window/Projects/DXSelectProjectPopup.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXViewAnimation.h"
#include "controls/Form.h"
#include "controls/Look.h"
#include "platform/Texts.h"

using client::ProjectPtr;

namespace {
constexpr double kNameFadeSeconds = 0.2;
}

// The members are initialised in the order they are declared, so `m_library` is ready when the
// offered project is looked up. A network library without projects gives null here.
TargetChooser::TargetChooser(Form& form, client::LibraryPtr library, const ProjectPtr& preset)
    : QObject(&form), m_form(form), m_library(std::move(library)),
      m_popupSelectionProject(preset || m_library->isLocal() ? preset : m_library->projects().value(0)),
      m_selectedProject(m_popupSelectionProject), m_popup(form.addChoice(LocalizedString("import.target"), {})),
      m_nameField(
          form.addField(LocalizedString("import.target.name"), {}, LocalizedString("import.target.name.placeholder")))
{
    connect(m_popup, &QComboBox::activated, this, &TargetChooser::projectPopupAction);
    connect(m_nameField, &QLineEdit::textChanged, this, &TargetChooser::nameChanged);
    setupPopupButton();
}

ImportDestination TargetChooser::destination() const
{
    return {m_selectedProject, m_nameField->text()};
}

void TargetChooser::focusName()
{
    if (!m_selectedProject)
        m_nameField->setFocus();
}

ProjectPtr TargetChooser::recentImportProject() const
{
    return m_library->projectWithID(preferences::recentImportProjectID());
}

void TargetChooser::setupPopupButton()
{
    m_popup->clear();
    const auto add = [this](Item item, const ProjectPtr& project) {
        const QIcon icon = look::icon(project ? projectIconName(*project) : QString("plus-lg"));
        m_popup->addItem(icon, project ? project->name() : LocalizedString("import.device.create.project"),
                         static_cast<int>(item));
        // Null matches null, so the entry for a new project becomes current when no project is
        // selected.
        if (project == m_selectedProject)
            m_popup->setCurrentIndex(m_popup->count() - 1);
    };
    if (m_popupSelectionProject)
        add(Item::Offered, m_popupSelectionProject);
    // A recent project that is already offered is not listed twice. As the entries vary, each
    // carries its Item as data, and `projectPopupAction` reads that instead of the index.
    if (const ProjectPtr recent = recentImportProject(); recent && recent != m_popupSelectionProject)
        add(Item::Recent, recent);
    if (m_library->isLocal())
        add(Item::Create, nullptr);
    if (!m_library->projects().isEmpty()) {
        m_popup->insertSeparator(m_popup->count());
        m_popup->addItem(LocalizedString("import.device.select.project"), static_cast<int>(Item::Select));
    }
    showNameRow(!m_selectedProject);
}

void TargetChooser::showNameRow(bool shown)
{
    QList<QWidget*> row{m_nameField};
    if (QWidget* label = m_form.labelForField(m_nameField))
        row << label;
    // Stopping the fade first keeps an earlier hide from acting on a row that is wanted again. The
    // list is captured by value because the fade ends after this method has returned.
    const auto show = [this, row](bool shown) {
        for (QWidget* part : row)
            DXViewAnimation::stop(part);
        m_form.setRowVisible(m_nameField, shown);
    };
    if (shown || !m_nameField->isVisible())
        return show(shown);
    // The name goes away gently, and the menu stays free to use meanwhile.
    if (DXViewAnimation::isAnimating(m_nameField))
        return;
    for (QWidget* part : row) {
        // Only the field's fade has a callback, so the row is hidden once, not once for each part.
        DXViewAnimation::fadeOutAnimationWithView(
            part, kNameFadeSeconds, part == m_nameField ? std::function<void()>([show] { show(false); }) : nullptr,
            DXViewAnimation::Input::Free);
    }
}

void TargetChooser::projectPopupAction()
{
    switch (static_cast<Item>(m_popup->currentData().toInt())) {
    case Item::Offered:
        return select(m_popupSelectionProject);
    case Item::Recent:
        return select(recentImportProject());
    case Item::Create:
        return select(nullptr);
    case Item::Select:
        setupPopupButton(); // The menu goes on naming the target while the picker is open.
        DXSelectProjectPopup::popOverWithRelativeView(m_popup, m_selectedProject, [this](const ProjectPtr& chosen) {
            if (chosen)
                m_popupSelectionProject = chosen;
            select(chosen);
        });
    }
}

// Null is accepted for a local library only; a network library keeps its project, though the
// signal is still emitted. The menu is rebuilt before the focus moves, as a hidden name field
// could not take it.
void TargetChooser::select(const ProjectPtr& project)
{
    if (project || m_library->isLocal())
        m_selectedProject = project;
    setupPopupButton();
    focusName();
    emit projectChanged();
}
