/*
 * Fills one panel with the icon, texts and button that suit the kind of emptiness.
 * setNoItemsType() also stores the kind, which the drop test and the button's click read later, so
 * both follow the latest call. The constructor sets no texts, so that call must come before the
 * panel has anything to say.
 */
#include "app/browser/views/DXNoItemsViewController.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/views/DragAndDrop.h"
#include "controls/DXSlateDragDropButton.h"
#include "controls/EmptyStateView.h"
#include "controls/Look.h"
#include "platform/Texts.h"

// The button is made by m_state, so m_state must stay declared before m_button.
DXNoItemsViewController::DXNoItemsViewController(QWidget* parent)
    : DXDragDropView(parent), m_state(new EmptyStateView), m_button(m_state->addButton({}))
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, look::colors().content);
    setPalette(colors);
    setAutoFillBackground(true);
    (new QVBoxLayout(this))->addWidget(m_state);

    setShouldDragDrop(
        [this](const QMimeData& data) { return m_type != NoItemsType::NoLibrary && !localPaths(&data).isEmpty(); });
    connect(this, &DXDragDropView::dragDroped, this, [](const QMimeData* data) { views::importDrop(*data); });
    connect(m_button, &QPushButton::clicked, this, &DXNoItemsViewController::noItemsAction);
}

void DXNoItemsViewController::setNoItemsType(NoItemsType type)
{
    m_type = type;
    const DXAppData& app = DXAppData::sharedData();
    switch (type) {
    case NoItemsType::NoLibrary: {
        // Where libraries exist but none is open, the texts ask to select one; the button offers a
        // new one either way.
        const bool hasAny = !app.libraries().isEmpty();
        m_state->setState(
            "collection-play",
            LocalizedString(hasAny ? "library.message.select.library.title" : "library.message.nolibrary.title"),
            LocalizedString(hasAny ? "library.message.selectlibrary" : "library.message.createlibrary"));
        m_button->setText(LocalizedString("views.new.library"));
        // Needed because the other kinds may have hidden the shared button.
        m_button->show();
        break;
    }
    case NoItemsType::NoProject:
        m_state->setState("folder-plus", LocalizedString("project.message.noproject.title"),
                          app.isCreatableLibrary() ? LocalizedString("library.message.createproject") : QString());
        m_button->setText(LocalizedString("views.new.project"));
        // Hint and button go together: without a library that takes new projects, neither appears.
        m_button->setVisible(app.isCreatableLibrary());
        break;
    case NoItemsType::NoItems:
        m_state->setState("film", LocalizedString("search.noitems"), LocalizedString("search.message.noitems"));
        m_button->hide();
        break;
    }
}

void DXNoItemsViewController::noItemsAction()
{
    // The button is hidden for NoItems, so a click in the other branch means NoProject.
    if (m_type == NoItemsType::NoLibrary)
        DXCorvixAction::newLibraryAction({});
    else
        DXCorvixAction::newProjectActionWithItems({});
}
