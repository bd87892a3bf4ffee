/*
 * Shows one of several inspector pages under a row of tabs. A type's number serves as the tab's id
 * and as the index into `kTabs`, so the table and the enum must stay in step. Tab clicks and menu
 * commands both end in `setInspectorType`, and the tab control itself holds the current type. Two
 * notifications about metadata edits change the title of the metadata tab.
 */
#include "app/metadata/DXInspectorViewController.h"

#include "app/Utils/Commands.h"
#include "app/Utils/Notifications.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

namespace {

struct Tab {
    const char* titleKey;
    CommandId command;
};

/// In the order of `InspectorType`.
constexpr std::array kTabs{
    Tab{"inspector.tab.info", CommandId::InspectorInfo},
    Tab{"meta.xmp.title", CommandId::InspectorMetadata},
    Tab{"inspector.tab.annotations", CommandId::InspectorAnnotations},
};

} // namespace

DXInspectorViewController::DXInspectorViewController() : m_tabs(new SegmentedControl), m_container(new QStackedWidget)
{
    // Ids run 0, 1, 2 along the table, so Metadata, with value 1, gets the second entry. A tab
    // stays hidden until `setPane` brings its page.
    for (int id = 0; const Tab& tab : kTabs)
        m_tabs->addTitle(id++, LocalizedString(tab.titleKey))->hide();
    m_tabs->setCurrent(static_cast<int>(InspectorType::Basic));
    connect(m_tabs, &SegmentedControl::chosen, this, [this](int id) { setInspectorType(InspectorType(id)); });

    auto* bar = new ControlBar(Qt::BottomEdge);
    bar->row()->addWidget(m_tabs, 0, Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_container, 1);

    NOTI_SEARCH_ITEMS_XMP_META_MODIFIED.observe(this, [this] { setModified(true); });
    NOTI_SEARCH_ITEMS_XMP_META_CANCEL_MODIFIED.observe(this, [this] { setModified(false); });
}

void DXInspectorViewController::setPane(InspectorType type, QWidget* pane)
{
    const int id = static_cast<int>(type);
    m_panes[type] = pane;
    m_container->addWidget(pane);
    m_tabs->segment(id)->show();
    // The second function works out the check mark from the current tab, so the menu needs no
    // state of its own.
    commands::bind(
        kTabs.at(id).command, this, [this, type] { setInspectorType(type); },
        [this, type] { return CommandState().check(inspectorType() == type); });
}

InspectorType DXInspectorViewController::inspectorType() const
{
    return static_cast<InspectorType>(m_tabs->current());
}

void DXInspectorViewController::setInspectorType(InspectorType type)
{
    // This test also keeps `m_panes[type]` below from inserting a null page.
    if (!m_panes.contains(type))
        return;
    m_tabs->setCurrent(static_cast<int>(type));
    m_container->setCurrentWidget(m_panes[type]);
    emit showRequested();
}

void DXInspectorViewController::setModified(bool isModified)
{
    // All segments exist from the constructor on, so this works before a metadata page has been
    // set.
    m_tabs->segment(static_cast<int>(InspectorType::Metadata))
        ->setText(LocalizedString(isModified ? "meta.xmp.title.modified" : "meta.xmp.title"));
}
