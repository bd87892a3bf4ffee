/*
 * Runs the buttons that choose which asset types a search covers and whether it includes
 * sub-categories. `resetSearchOptionButtons` decides from the selected node whether the user may
 * choose: if so the types come from the preferences, otherwise the buttons only show what the node
 * fixes. A click on a type that may be chosen is saved, handed to the search manager and only then
 * followed by a refresh. `showState` brings the buttons in line with the stored state.
 */
#include "app/Sidebar/outline/SearchOptionButtons.h"

#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Texts.h"

namespace {

struct ToolTips {
    const char* whenOn;
    const char* whenOff;
};

/// In the order of the asset types. Each says what a click will do.
constexpr ToolTips kTypeTips[] = {
    {"sidebar.search.optionbutton.tooltip.video.hide", "sidebar.search.optionbutton.tooltip.video.show"},
    {"sidebar.search.optionbutton.tooltip.audio.hide", "sidebar.search.optionbutton.tooltip.audio.show"},
    {"sidebar.search.optionbutton.tooltip.image.hide", "sidebar.search.optionbutton.tooltip.image.show"},
    {"sidebar.search.optionbutton.tooltip.document.hide", "sidebar.search.optionbutton.tooltip.document.show"},
    {"sidebar.search.optionbutton.tooltip.extra.hide", "sidebar.search.optionbutton.tooltip.extra.show"},
};
constexpr ToolTips kSubCategoryTips{"sidebar.search.optionbutton.tooltip.searchmode.only.selectedcategory",
                                    "sidebar.search.optionbutton.tooltip.searchmode.include.subcategory"};

QString searchKey(int type)
{
    return client::searchKeyFromAssetType(static_cast<client::AssetType>(type));
}

EventType eventOfType(int type)
{
    // Counts on from `Video`, so the five events must follow each other in the order of the asset
    // types: 0 gives `Video`, 2 the second one after it.
    return static_cast<EventType>(static_cast<int>(EventType::Video) + type);
}

void showToggle(DXSlateRokButton& button, bool on, const ToolTips& tips)
{
    button.setChecked(on);
    button.setDescription(LocalizedString(on ? tips.whenOn : tips.whenOff));
}

} // namespace

SearchOptionButtons::SearchOptionButtons(QWidget* parent)
    : QWidget(parent), m_subCategoryButton(new DXSlateRokButton("list-nested", {}))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(2);
    for (int type = 0; type < kTypeCount; ++type) {
        auto* button = new DXSlateRokButton(imageWithEvent(eventOfType(type)), {});
        button->setObjectName(searchKey(type));
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, type] { typeClicked(type); });
        // The button was made without a parent; adding it to this widget's layout gives it one,
        // and with it an owner.
        row->addWidget(m_typeButtons[type] = button);
    }
    row->addStretch();
    row->addWidget(m_subCategoryButton);
    m_subCategoryButton->setCheckable(true);
    connect(m_subCategoryButton, &QAbstractButton::clicked, this, &SearchOptionButtons::subCategoryClicked);

    NOTI_SEARCH_CATEGORY_OPTION_CHANGED.observe(this, [this](const QObject* sender) {
        // The widget's own post is skipped because `subCategoryClicked` does the same work itself;
        // reacting here too would refresh twice.
        if (!sender || sender == m_subCategoryButton)
            return;
        showState();
        DXSearchCache::sharedCache().refresh();
    });
    showState();
}

SearchOptionButtons::Types SearchOptionButtons::savedTypes()
{
    const QVariantMap saved = preferences::searchAssetTypeOption();
    Types types;
    // A type without a saved entry reads as off.
    for (int type = 0; type < kTypeCount; ++type)
        types[type] = saved.value(searchKey(type)).toBool();
    return types;
}

void SearchOptionButtons::resetSearchOptionButtons(const SidebarNode& node)
{
    const auto event = node.as<DXEventItem>();
    // Compares by position in the enum, so the order of `EventType` matters: each event up to and
    // including `Extra` fixes the types.
    const bool fixesTypes = event && event->eventType <= EventType::Extra;
    m_isChoosable = node && !fixesTypes && !node.is<DXSmartMediaBox, SidebarDevice>();
    if (m_isChoosable) {
        m_on = savedTypes();
        m_enabled.set();
    } else {
        // `AllMedia` lights all five, the event of one type just that one. The lit buttons are
        // also the enabled ones, yet `typeClicked` lets a click on them change nothing.
        for (int type = 0; type < kTypeCount; ++type)
            m_on[type] = node.isEvent(EventType::AllMedia) || node.isEvent(eventOfType(type));
        m_enabled = m_on;
    }
    applyFilter();
    showState();
}

void SearchOptionButtons::typeClicked(int type)
{
    if (m_isChoosable) {
        const Types only = Types().set(type);
        // A plain click flips one type. With Alt it leaves that type alone, or turns all on if it
        // was alone already: from video and audio, Alt on audio (1) gives 00010, and once more
        // gives 11111.
        if (!QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier))
            m_on.flip(type);
        else
            m_on = m_on == only ? Types().set() : only;

        QVariantMap saved;
        for (int each = 0; each < kTypeCount; ++each)
            saved[searchKey(each)] = m_on.test(each);
        preferences::searchAssetTypeOption.set(saved);
        applyFilter();
        DXSearchCache::sharedCache().refresh();
    }
    // Qt has toggled the button before this slot runs; where the node decides, this sets it back.
    showState();
}

void SearchOptionButtons::subCategoryClicked(bool on)
{
    preferences::searchRecursiveMode.set(on);
    // Posted after the preference is set, so that observers read the new value. The sender marks
    // the post as this widget's own.
    NOTI_SEARCH_CATEGORY_OPTION_CHANGED.post(m_subCategoryButton);
    showState();
    DXSearchCache::sharedCache().refresh();
}

void SearchOptionButtons::applyFilter() const
{
    QMap<QString, bool> filter;
    // While the node decides, all five types are passed as false, whatever the buttons show.
    for (int type = 0; type < kTypeCount; ++type)
        filter[searchKey(type)] = m_isChoosable && m_on[type];
    client::DXSearchManager::sharedManager().setSearchAssetTypes(filter);
}

void SearchOptionButtons::showState()
{
    for (int type = 0; type < kTypeCount; ++type) {
        showToggle(*m_typeButtons[type], m_on[type], kTypeTips[type]);
        m_typeButtons[type]->setEnabled(m_enabled[type]);
    }
    showToggle(*m_subCategoryButton, preferences::searchRecursiveMode(), kSubCategoryTips);
}
