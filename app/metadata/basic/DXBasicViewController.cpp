/*
 * Switches between an empty state and a scrolling details page, and fills the latter from the
 * selected items. Notifications about the selection, the library and its records lead to setItems,
 * which passes the items to the summary and the master status, and a single asset to the job
 * watcher. The same watcher is given to the job list and the preview status. The read-only rows
 * come from the kFacts table, whose order m_factLabels repeats. A reload is just setItems with the
 * items already held.
 */
#include "app/metadata/basic/DXBasicViewController.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/metadata/InspectorPage.h"
#include "app/metadata/basic/AssetSummaryView.h"
#include "app/metadata/basic/JobListView.h"
#include "app/metadata/basic/MasterStatusView.h"
#include "app/metadata/basic/PreviewStatusView.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateLabel.h"
#include "controls/EmptyStateView.h"
#include "controls/Form.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// The values are the pages' indexes in the stack, so the constructor has to insert the pages in
// this order.
enum Page { NoSelection, Details };

// The getter is a template argument, which makes each instance a plain function that fits
// Fact::text and can stand in a constexpr table. Only a list of exactly one asset reaches first().
template <QDateTime (DXAsset::*date)() const>
QString dateText(const AssetList& assets)
{
    return assets.size() == 1 ? mediumStringFromDate((*assets.first().*date)()) : LocalizedString("meta.multiselected");
}

QString importDateText(const AssetList& assets)
{
    // Where the import date reads empty, the creation date stands in for it.
    const QString imported = dateText<&DXAsset::importDate>(assets);
    return imported.isEmpty() ? dateText<&DXAsset::createDate>(assets) : imported;
}

template <QString (DXAsset::*text)() const>
QString commonText(const AssetList& assets)
{
    return DXAssetUtil::stringFromAssets(assets, text);
}

/// A read-only row of the page.
struct Fact {
    const char* labelKey;
    QString (*text)(const AssetList&);
};

// makeFacts creates one label for each entry and displayFacts finds it by the same index, so a new
// row needs only an entry here.
constexpr std::array kFacts{
    Fact{"inspector.fact.created", dateText<&DXAsset::createDate>},
    Fact{"inspector.fact.modified", dateText<&DXAsset::modifyDate>},
    Fact{"inspector.fact.imported", importDateText},
    Fact{"inspector.fact.importtype", DXAssetUtil::importTypeWithAssets},
    Fact{"inspector.fact.disklabel", commonText<&DXAsset::importDiskLabel>},
    Fact{"inspector.fact.volume", commonText<&DXAsset::importVolume>},
    Fact{"inspector.fact.project", DXAssetUtil::projectPathFromAssets},
    Fact{"inspector.fact.livefolder", DXAssetUtil::liveFolderPathFromAssets},
    Fact{"inspector.fact.fcpxlibrary", DXAssetUtil::fcpxLibraryPathFromAssets},
};

void addHeading(QBoxLayout& column, const QString& title)
{
    column.addSpacing(look::kMargin);
    column.addWidget(new DXSlateLabel(title, look::Font::Section, DXSlateLabel::Tone::Secondary));
}

} // namespace

// The watcher is declared before the job list in the class and is therefore created first; the
// list takes a reference to it.
DXBasicViewController::DXBasicViewController()
    : m_jobWatcher(new JobWatcher(this)), m_summary(new AssetSummaryView), m_master(new MasterStatusView),
      m_jobList(new JobListView(*m_jobWatcher))
{
    auto* noSelection = new EmptyStateView;
    noSelection->setState("info-circle", LocalizedString("inspector.empty"), LocalizedString("inspector.empty.hint"));
    insertWidget(NoSelection, noSelection);
    insertWidget(Details, makeInspectorPage(makeDetails()));
    connect(m_master, &MasterStatusView::recordMended, this, &DXBasicViewController::displayFacts);
    // The handlers lead to displayFacts, which indexes m_factLabels, so they are connected after
    // makeDetails has filled that list.
    setupNotifications();
}

QWidget* DXBasicViewController::makeDetails()
{
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing / 2);
    column->addWidget(m_summary);
    addHeading(*column, LocalizedString("inspector.section.files"));
    column->addWidget(m_master);
    column->addWidget(new PreviewStatusView(*m_jobWatcher));
    addHeading(*column, LocalizedString("inspector.section.details"));
    column->addLayout(makeFacts());
    addHeading(*column, LocalizedString("inspector.section.jobs"));
    column->addWidget(m_jobList);
    column->addStretch();
    return details;
}

Form* DXBasicViewController::makeFacts()
{
    auto* form = new Form;
    form->setVerticalSpacing(look::kSpacing / 2);
    for (const Fact& fact : kFacts)
        m_factLabels << form->addValue(LocalizedString(fact.labelKey));
    return form;
}

void DXBasicViewController::setupNotifications()
{
    const auto showSelection = [this] { setItems(content::selectedItems()); };
    followSelection(this, showSelection, [this] { setItems({}); });
    NOTI_PROJECT_ADDED.observe(this, showSelection);
    NOTI_GROUP_ADDED.observe(this, showSelection);

    const auto reload = [this] { reloadBasicInfo(); };
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, reload);
    NOTI_PROJECT_UPDATED.observe(this, reload);
    NOTI_GROUP_UPDATED.observe(this, reload);
    // Work on other items is ignored, and so is any change while several are selected, since jobs
    // are shown for a single asset only.
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(this, [this](const ThumbnailItemList& changed) {
        if (m_items.size() == 1 && changed.contains(m_items.first()))
            reloadBasicInfo();
    });
    content::jobsQueued.observe(this, [this] { m_jobWatcher->refresh(); });
}

void DXBasicViewController::setItems(const ThumbnailItemList& items)
{
    m_items = items;
    m_summary->setItems(items);
    m_master->setItems(items);
    // With no item or several, the null asset stops the polling. With one, the watcher polls at
    // once even if the asset is the same, so a reload asks for its jobs again.
    m_jobWatcher->setAsset(items.size() == 1 ? DXSearchResult::assetsWithItems(items).first() : nullptr);
    m_jobList->setPlaceholderText(
        LocalizedString(items.size() > 1 ? "workflow.multiselected" : "workflow.noworkflows"));
    displayFacts();
    setCurrentIndex(items.isEmpty() ? NoSelection : Details);
}

void DXBasicViewController::displayFacts()
{
    const AssetList assets = DXSearchResult::assetsWithItems(m_items);
    // The date rows would read as if several assets were selected. The old texts may stay, as
    // setItems puts the empty page in front.
    if (assets.isEmpty())
        return;
    for (size_t index = 0; index < kFacts.size(); ++index)
        m_factLabels[static_cast<qsizetype>(index)]->setText(kFacts[index].text(assets));
}
