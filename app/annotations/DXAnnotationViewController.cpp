/*
 * Keeps the annotation pane in step with the browser's selection, the annotation store and the
 * player. A new selection goes through showItems() into the store, whose change signal leads to
 * reloadList(); that filters the annotations into the list and updates the count, the message and
 * the commands. A change of player refreshes the message and the way times are written. Commands,
 * the context menu and list signals are handed to the actions, timeline and transfer objects,
 * which work on the same store and list.
 */
#include "app/annotations/DXAnnotationViewController.h"

#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "app/annotations/AnnotationFilterBar.h"
#include "app/annotations/AnnotationListView.h"
#include "app/annotations/DXAnnotationCellView.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/metadata/InspectorPage.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/AssetPlayerView.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXColorLabelMenuItemView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/EmptyStateView.h"

using namespace client;
using ExportType = AnnotationTransfer::ExportType;

namespace {

// Both the toolbar's export menu and bindCommands() go through this table, so a new format needs
// its command and type here to be shown and bound.
constexpr std::array kExportCommands{
    std::pair{CommandId::ExportAnnotationFCPXML, ExportType::FCPXML},
    std::pair{CommandId::ExportAnnotationFCP7XML, ExportType::FCP7XML},
    std::pair{CommandId::ExportAnnotationPremiereXML, ExportType::PremiereXML},
    std::pair{CommandId::ExportAnnotationCSV, ExportType::CSV},
};

/// The label that all of them have; none when they differ.
ColorLabel commonColor(const AnnotationList& annotations)
{
    // Needs at least one annotation; showListMenu() returns early when nothing is selected.
    const ColorLabel first = annotations.first()->colorType;
    const auto hasIt = [first](const AnnotationPtr& each) { return each->colorType == first; };
    return std::ranges::all_of(annotations, hasIt) ? first : ColorLabel::None;
}

} // namespace

// Members are built in the order of their declaration in the header: the list and the store come
// before the timeline, the actions and the transfer, which take references to them. Declaring them
// in another order would hand out objects that don't exist yet.
DXAnnotationViewController::DXAnnotationViewController(DXPlayViewController& playView, QUndoStack& undoStack)
    : m_playView(&playView), m_filterBar(new AnnotationFilterBar), m_list(new AnnotationListView),
      m_message(new EmptyStateView),
      m_countLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)), m_store(undoStack),
      m_timeline(m_store, playView), m_actions(m_store, m_timeline, *m_list), m_transfer(m_store, m_timeline, *m_list)
{
    // The message lies over the list, which stays there to be clicked and pasted into.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->setSpacing(0);
    grid->addWidget(m_filterBar, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addWidget(m_message, 1, 0);
    // Creates m_exportButton, which reloadList() uses without a check, so the toolbar has to be
    // there before the first reload.
    grid->addWidget(makeToolbar(), 2, 0);
    grid->setRowStretch(1, 1);
    m_message->raise();

    connect(&m_store, &AnnotationStore::changed, this, &DXAnnotationViewController::reloadList);
    connect(&m_store, &AnnotationStore::arrived, this, &DXAnnotationViewController::selectArrivals);
    connect(m_filterBar, &AnnotationFilterBar::filterChanged, this, &DXAnnotationViewController::reloadList);
    connect(&m_timeline, &AnnotationTimeline::playerChanged, this, &DXAnnotationViewController::showMessage);
    connect(&m_timeline, &AnnotationTimeline::playerChanged, this, &DXAnnotationViewController::followPlayersTime);
    // The functions given to the cell ask the player for its texts at the time of painting, so a
    // repaint is enough when the display mode changes.
    preferences::videoPlayerTimeDisplayMode.changed.observe(this, [this] { m_list->viewport()->update(); });
    connectList();
    bindCommands();
    observeBrowser();
    playView.setAnnotationPane(&m_actions);
    // Gives the count, the message and the export button their first state, without waiting for a
    // signal.
    reloadList();
}

DXAnnotationViewController::~DXAnnotationViewController()
{
    // The play view may be gone already, which the QPointer shows. If it is still there, it must
    // let go of m_actions, which is destroyed with this pane.
    if (m_playView)
        m_playView->setAnnotationPane(nullptr);
}

QWidget* DXAnnotationViewController::makeToolbar()
{
    auto* bar = new ControlBar(Qt::TopEdge);
    const auto addButton = [bar](const QString& icon, const QString& description, CommandId command) {
        auto* button = new DXSlateRokButton(icon, description);
        commands::attach(button, command);
        bar->row()->addWidget(button);
    };
    addButton("bookmark-plus", LocalizedString("inspector.annotation.addmarker.tooltip"), CommandId::AddMarker);
    addButton("key", LocalizedString("inspector.annotation.addkeyword.tooltip"), CommandId::AddKeyword);
    addButton("star", LocalizedString("inspector.annotation.addfavorite.tooltip"), CommandId::AddFavorite);

    auto* exportMenu = new QMenu(this);
    for (const auto& [command, type] : kExportCommands)
        commands::addToMenu(*exportMenu, command);
    m_exportButton = new DXSlateRokButton("box-arrow-up", LocalizedString("inspector.annotation.export.tooltip"));
    connect(m_exportButton, &QToolButton::clicked, this, [=, this] { m_exportButton->popUpMenu(exportMenu); });
    bar->row()->addStretch();
    bar->row()->addWidget(m_countLabel);
    bar->row()->addWidget(m_exportButton);
    return bar;
}

void DXAnnotationViewController::connectList()
{
    // The answer is turned round: listKeyPressed() tells that the player has used up the key,
    // while the list asks whether it should handle the key itself.
    m_list->shouldKeyPress = [this](QKeyEvent* event) { return !listKeyPressed(*event); };
    connect(m_list, &AnnotationListView::annotationChosen, this,
            [this](const AnnotationPtr& annotation) { m_timeline.moveTo(*annotation); });
    connect(m_list, &AnnotationListView::doubleClicked, &m_actions, &AnnotationActions::editAnnotationAction);
    connect(m_list, &AnnotationListView::deleteRequested, &m_actions, &AnnotationActions::removeAnnotationsAction);
    connect(m_list, &AnnotationListView::menuRequested, this, &DXAnnotationViewController::showListMenu);
    // actionTriggered comes from the user's scrolling. A change made in code through setValue()
    // doesn't send it, and so doesn't close the popover.
    connect(m_list->verticalScrollBar(), &QScrollBar::actionTriggered, m_filterBar,
            &AnnotationFilterBar::closeColorPopover);
}

void DXAnnotationViewController::bindCommands()
{
    using enum CommandId;
    // Binds the method to the address of m_actions, which is valid for as long as this pane lives.
    const auto action = [this](void (AnnotationActions::*method)()) { return std::bind_front(method, &m_actions); };
    const auto hasPlayer = [this] { return m_timeline.player() != nullptr; };
    const auto hasSelection = [this] { return m_list->selectionModel()->hasSelection(); };

    commands::bind(AddMarker, this, action(&AnnotationActions::addMarkerAction), hasPlayer);
    commands::bind(AddKeyword, this, action(&AnnotationActions::addKeywordAction), hasPlayer);
    commands::bind(AddFavorite, this, action(&AnnotationActions::addFavoriteAction), hasPlayer);
    commands::bind(MarkIn, this, action(&AnnotationActions::markInAction), hasPlayer);
    commands::bind(MarkOut, this, action(&AnnotationActions::markOutAction), hasPlayer);
    commands::bind(MarkWholeClip, this, action(&AnnotationActions::wholeMarkAction), hasPlayer);
    commands::bind(ClearMarks, this, action(&AnnotationActions::clearMarkAction), hasPlayer);
    // Editing needs a player and exactly one selected row, while removing below needs only a
    // selection.
    commands::bind(EditAnnotation, this, action(&AnnotationActions::editAnnotationAction),
                   [=, this] { return hasPlayer() && m_list->selectedRowNumbers().size() == 1; });
    commands::bind(RemoveAnnotations, this, action(&AnnotationActions::removeAnnotationsAction), hasSelection);

    // These three are tied to the list instead of the pane, and so are bound by bindInFocus().
    commands::bindInFocus(Delete, m_list, action(&AnnotationActions::removeAnnotationsAction));
    commands::bindInFocus(
        Copy, m_list, [this] { m_transfer.copy(); }, hasSelection);
    commands::bindInFocus(
        Paste, m_list, [this] { m_transfer.paste(); }, [this] { return m_transfer.canPaste(); });

    // Gives a function that holds its own copy of the type, as the parameter is gone by the time
    // the command runs.
    const auto importing = [this](AnnotationTransfer::ImportType type) {
        return [this, type] { m_transfer.importAnnotationWithImportType(type); };
    };
    commands::bind(ImportAnnotationSRT, this, importing(AnnotationTransfer::ImportType::SRT), hasPlayer);
    commands::bind(ImportAnnotationXML, this, importing(AnnotationTransfer::ImportType::FCPXML), hasPlayer);
    for (const auto& [command, type] : kExportCommands) {
        commands::bind(
            command, this, [this, type] { m_transfer.exportAnnotations(type); },
            [this, type] { return m_transfer.canExport(type); });
    }
}

// Following the browser.

void DXAnnotationViewController::observeBrowser()
{
    // Without a connection the selection counts as empty, and the pane shows the message for no
    // item.
    const auto showSelection = [this] {
        showItems(DXAppData::sharedData().isConnected() ? content::selectedItems() : ThumbnailItemList());
    };
    followSelection(this, showSelection, [this] { showItems({}); });
    NOTI_SEARCH_COMPLETED.observe(this, [this](const SearchResultPtr& result) { followSearch(result); });

    // A player also closes when the other one takes over, so it is the selection that tells what is left.
    const auto showSoon = [this, showSelection] { dispatch::onMain(this, showSelection); };
    NOTI_PLAY_VIDEO_CLOSED.observe(this, showSoon);
    NOTI_PLAY_AUDIO_CLOSED.observe(this, showSoon);
}

void DXAnnotationViewController::showItems(const ThumbnailItemList& items)
{
    // Anything but a single item leaves the asset null, as does a single item that has no asset.
    AssetPtr asset = items.size() == 1 ? DXSearchResult::assetsWithItems(items).value(0) : nullptr;
    if (asset && asset->type() != AssetType::Video && asset->type() != AssetType::Audio)
        asset = nullptr;
    // Stored before the comparison, because the message depends on it even when the asset stays
    // the same: going from no item to two leaves the asset null but needs another title.
    m_selectedCount = items.size();
    if (isSameAsset(asset, m_store.asset()))
        return showMessage();
    // Comes before the change of asset, since an edit still open belongs to the asset that is
    // being left.
    m_actions.finishEditing();
    m_store.setAsset(asset);
}

void DXAnnotationViewController::followSearch(const SearchResultPtr& result)
{
    if (!result)
        return;
    const DXSearchCache& search = DXSearchCache::sharedCache();
    if (result->searchType() == SearchKind::Annotation)
        m_filterBar->annotationFilteringWithText(search.searchAnnotationString());
    else if (result->searchType() == SearchKind::FCPXAnnotation)
        m_filterBar->annotationFilteringWithText(search.searchFCPXAnnotationString());
    else if (const auto text = sidebarSearchText ? sidebarSearchText() : std::nullopt)
        m_filterBar->annotationFilteringWithText(*text);
}

// The list.

void DXAnnotationViewController::reloadList()
{
    const AnnotationFilter filter = m_filterBar->filter();
    // The filter's text goes along so that the list can highlight it in the rows.
    m_list->setItems(filter.filteredItems(m_store.annotations()), filter.text);

    const qsizetype listed = m_list->items().size();
    const qsizetype total = m_store.annotations().size();
    // The count appears only when the filter hides something: with 3 of 12 listed it names both
    // numbers, with 12 of 12 it is empty.
    m_countLabel->setText(listed == total ? QString()
                                          : LocalizedString("inspector.annotation.filter.count", decimalString(listed),
                                                            decimalString(total)));
    m_exportButton->setEnabled(listed > 0);
    showMessage();
    // Comes after the list has its new items, because the conditions given in bindCommands() look
    // at the list's selection and at what can be exported.
    commands::revalidate();
}

void DXAnnotationViewController::followPlayersTime()
{
    // A video's annotations carry its timecode, where the player may count time or frames; one place must not read
    // two ways. A sound's carry the seconds that its player shows.
    const QPointer<AssetPlayerView> player = m_timeline.player();
    if (!player || player->asset()->type() != AssetType::Video) {
        // Replaces any functions set for an earlier player, so each annotation shows the texts it
        // carries.
        m_list->cell().setTimeTexts({});
    } else {
        m_list->cell().setTimeTexts({
            .place =
                [player](qint64 position) {
                    // A row may be painted after the player was deleted or before it is ready. The
                    // empty text then makes the cell fall back on the annotation's own, so the
                    // QPointer has to be tested at each call.
                    return player && player->isReady() ? player->readoutAt(position).position : QString();
                },
            // A length is no time of day: in timecode it is written from zero, as stored.
            .length =
                [player](qint64 count) {
                    return player && player->isReady() && player->timeDispMode() != TimeDisplayMode::Timecode
                               ? player->readoutAt(count).position
                               : QString();
                },
        });
    }
    // setTimeTexts() only stores the functions, so the rows must be painted again to show the
    // change.
    m_list->viewport()->update();
}

void DXAnnotationViewController::showMessage()
{
    using enum AnnotationStore::State;
    const auto say = [this](const QString& icon, const QString& titleKey, const QString& hintKey) {
        m_message->setState(icon, LocalizedString(titleKey), LocalizedString(hintKey));
    };
    // Stays hidden while loading, so that an empty list isn't announced before the answer is in.
    // The text below is chosen either way.
    m_message->setVisible(m_list->items().isEmpty() && m_store.state() != Loading);
    // The state is tested before the annotations are counted, as an empty store would otherwise
    // read as an asset without annotations.
    if (m_store.state() == NoAsset) {
        // A single selected item with no asset in the store is one that is neither a video nor a
        // sound, hence the separate title.
        const char* titleKey = m_selectedCount == 0   ? "inspector.annotation.info.noitem"
                               : m_selectedCount == 1 ? "inspector.annotation.info.novideo"
                                                      : "inspector.annotation.info.multiselected";
        say("bookmarks", titleKey, "inspector.annotation.info.select.hint");
    } else if (m_store.state() == Failed) {
        say("exclamation-triangle", "inspector.annotation.info.cant.load.annotations",
            "inspector.annotation.info.cant.load.hint");
    } else if (m_store.annotations().isEmpty()) {
        say("bookmarks", "inspector.annotation.noAnnotations",
            m_playView->selectedPlayer() ? "inspector.annotation.info.keys.hint"
                                         : "inspector.annotation.info.play.hint");
    } else {
        // Reached when the store has annotations. The message is then visible only if the filter
        // lets none of them through.
        say("funnel", "inspector.annotation.info.nomatch", "inspector.annotation.info.nomatch.hint");
    }
}

// Needs at least one annotation, as last() is read. All arrivals are selected, but the player can
// stand at one place only, so it goes to the last.
void DXAnnotationViewController::selectArrivals(const AnnotationList& annotations)
{
    m_list->selectAnnotations(annotations);
    m_timeline.moveTo(*annotations.last());
    m_timeline.emphasize(annotations.last());
}

/// The player's keys work in the list too.
bool DXAnnotationViewController::listKeyPressed(const QKeyEvent& event)
{
    // The player gets each key first, even those that move through the list. If it takes Key_Up,
    // the result is still false and the list moves as well; a key such as a letter that it takes
    // stops here.
    const bool isPlayers = m_timeline.player() && m_timeline.player()->dispatchKeyEvent(event);
    const bool movesInList = QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}.contains(event.key());
    return isPlayers && !movesInList;
}

void DXAnnotationViewController::showListMenu(const QPoint& globalPosition)
{
    const AnnotationList selected = m_list->selectedAnnotations();
    if (selected.isEmpty())
        return;
    auto* menu = new QMenu(m_list);
    // popup() returns at once, so the menu has to live on the heap and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    commands::addToMenu(*menu, CommandId::EditAnnotation);
    commands::addToMenu(*menu, CommandId::RemoveAnnotations);
    menu->addSeparator();
    commands::addToMenu(*menu, CommandId::Copy);
    commands::addToMenu(*menu, CommandId::Paste);
    menu->addSeparator();
    DXColorLabelMenuItemView* swatches = DXColorLabelMenuItemView::addToMenu(*menu);
    // With mixed colours this passes ColorLabel::None, so no one colour is shown as common to all.
    swatches->setSelectedLabel(int(commonColor(selected)));
    connect(swatches, &DXColorLabelMenuItemView::selected, this,
            [this](int label) { m_actions.colorSelectedAnnotations(ColorLabel(label)); });
    menu->popup(globalPosition);
}
