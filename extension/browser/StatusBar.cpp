/*
 * Shows the path of the selected sidebar node, the number of results and whether a search is
 * running. The path follows SidebarSelection, while the count and the indicator follow the search
 * notifications. These carry little themselves: showCount reads the state from the shared
 * DXSearchCache, and takes just the number of selected items from its caller. A connecting library
 * blanks the whole bar.
 */
#include "extension/browser/StatusBar.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/browser/common/BarParts.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace extension {
namespace {

// Projects and live folders have a full path; other nodes, such as section headings, fall back on
// their plain name.
QString pathOf(const SidebarNode& node)
{
    if (const auto project = node.as<client::DXProject>())
        return DXAssetUtil::pathString(project);
    const auto folder = node.as<client::DXLiveFolder>();
    return folder ? DXAssetUtil::pathString(folder) : node.name();
}

// The order of the tests sets the priority: an error hides any count, and a selection comes before
// the plain total. With 3 items selected out of 40 the text is "3 of 40"; with none selected it is
// the total, or a message of its own for zero.
QString countText(const DXSearchResult& page, qsizetype selectedCount)
{
    const qint64 total = page.totalSearchCount();
    if (page.error())
        return page.error()->description;
    if (selectedCount > 0)
        return formatText("%@ of %@", decimalString(selectedCount), decimalString(total));
    return total == 0 ? LocalizedString("search.message.totalcount.noitems") : totalSearchCountStringWithCount(total);
}

} // namespace

StatusBar::StatusBar()
    : ControlBar(Qt::TopEdge), m_assetTypeImage(new QLabel), m_pathStringLabel(new DXSlateLabel),
      m_totalItemsLabel(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)),
      m_searchIndicator(new DXSlateIndicator)
{
    m_pathStringLabel->setElideMode(Qt::ElideMiddle);
    m_totalItemsLabel->setObjectName("totalItemsLabel");
    row()->addSpacing(4);
    row()->addWidget(m_assetTypeImage);
    row()->addWidget(m_pathStringLabel);
    row()->addSpacing(look::kSpacing);
    row()->addWidget(m_totalItemsLabel);
    row()->addWidget(m_searchIndicator);
    row()->addStretch();

    SidebarSelection::current().changed.observe(this, [this](const SidebarNode& node) { showPath(node); });
    NOTI_SEARCH_REQUESTED.observe(this, [this] { m_searchIndicator->startAnimation(); });
    // A finished or failed search is shown with no selection, so the text goes back from "3 of 40"
    // to the total or the error.
    NOTI_SEARCH_COMPLETED.observe(this, [this] { showCount(0); });
    NOTI_SEARCH_FAILED.observe(this, [this] { showCount(0); });
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(
        this, [this](const ItemSelection& selection) { showCount(selection.items.size()); });
    NOTI_LIBRARY_CONNECTING.observe(this, [this] {
        m_searchIndicator->stopAnimation();
        // showPath ignores empty nodes, so the old path has to be wiped here. The list type is
        // spelled out because the labels have different pointer types.
        for (QLabel* label : std::initializer_list<QLabel*>{m_assetTypeImage, m_pathStringLabel, m_totalItemsLabel})
            label->clear();
    });
}

void StatusBar::showPath(const SidebarNode& node)
{
    // When a folder goes its assets stay on screen, and so does its name.
    if (!node)
        return;
    const QString sectionIcon = node.isSection(SectionType::Projects) ? "collection" : "folder-symlink";
    const QIcon icon =
        look::icon(node.is<DXSidebarItem>() ? sectionIcon : node.iconName(), look::colors().secondaryText);
    m_assetTypeImage->setPixmap(icon.pixmap({look::kIconSize, look::kIconSize}, devicePixelRatioF()));
    m_pathStringLabel->setText(pathOf(node));
}

void StatusBar::showCount(qsizetype selectedCount)
{
    const DXSearchCache& search = DXSearchCache::sharedCache();
    // Asks the cache instead of simply stopping, so the indicator keeps running if a search is
    // still under way when an event arrives.
    m_searchIndicator->setAnimating(search.isSearching());
    m_totalItemsLabel->setText(search.searchResult() ? countText(*search.searchResult(), selectedCount) : QString());
}

} // namespace extension
