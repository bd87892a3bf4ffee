/*
 * Lets the user tick, for each found file, the assets to relink to it, and keeps the result in
 * `m_plan`. Selecting a file rebuilds the candidate list from its `duplicateItems`, and ticking a
 * row writes straight back into the plan. Row numbers in both lists serve as indexes into the
 * plan, so lists and plan must keep the same order and length. Code that changes the plan behind
 * the candidate list has to call `loadCandidates`, then `ticksChanged` to repaint the counts and
 * emit `planChanged`.
 */
#include "app/import/views/RelinkView.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/Notifications.h"
#include "app/import/views/FileCommands.h"
#include "app/import/views/FileGrid.h"
#include "app/import/views/FileInfoView.h"
#include "app/import/views/FileListPane.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace {

constexpr int kNarrowestFileList = 400;
constexpr int kWidestFileList = 600;
constexpr QSize kCandidateIconSize(30, 30);

QIcon typeIcon(MediaType type)
{
    return look::icon(DXAssetUtil::typeIconFromAssetType(type));
}

// An empty `masterPath` marks the asset as offline: the row then shows where it was imported from,
// with a remark. The check state is set before the item joins a model, so building rows does not
// emit `itemChanged` or touch the plan.
QStandardItem* makeCandidateRow(const RelinkCandidate& candidate)
{
    const client::DXAsset& asset = *candidate.asset;
    const QString project =
        LocalizedString("relink.item.project.path", DXAssetUtil::projectPathFromAssets({candidate.asset}));
    const bool isOffline = candidate.masterPath.isEmpty();
    const QString path = isOffline ? LocalizedString("meta.general.location.from.imported", asset.importFromPath())
                                   : candidate.masterPath;
    auto* row = new QStandardItem(typeIcon(asset.type()), paths::fileName(asset.importFromPath()));
    row->setData(project, TwoLineDelegate::RemarkRole);
    row->setData(path, TwoLineDelegate::DetailRole);
    row->setData(isOffline ? LocalizedString("relink.item.offline") : QString(), TwoLineDelegate::DetailRemarkRole);
    row->setToolTip(QStringList{row->text(), project, path}.join(u'\n'));
    row->setCheckable(true);
    row->setCheckState(candidate.isTicked ? Qt::Checked : Qt::Unchecked);
    return row;
}

QWidget* titled(const QString& title, const QList<QWidget*>& parts, const QMargins& margins)
{
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(margins);
    column->addWidget(new DXSlateLabel(title, look::Font::Section, DXSlateLabel::Tone::Secondary));
    // The first part takes the spare height, and those after it keep their own, so the list grows
    // while the info view below it does not.
    for (QWidget* part : parts)
        column->addWidget(part, part == parts.first() ? 1 : 0);
    return side;
}

} // namespace

// Shows the plan's files without copying them: `m_items` refers to the list inside `m_plan`. That
// is why `m_plan` is declared before the model in RelinkView, and why rows must be removed through
// `remove`, which tells the attached view.
class RelinkView::FileModel : public QAbstractListModel {
public:
    FileModel(RelinkPlan& plan, QObject* parent) : QAbstractListModel(parent), m_items(plan.items) {}

    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }

    // A flat list has rows under the invalid root index only, so an actual row reports no
    // children.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const DXRelinkFileItem& item = m_items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return paths::fileName(item.fileItem->path);
        case Qt::DecorationRole:
            return typeIcon(item.fileItem->assetType);
        case TwoLineDelegate::DetailRole:
            return paths::parent(item.fileItem->path);
        case TwoLineDelegate::RemarkRole:
            // Ticked candidates out of those offered: one ticked of three reads "1 / 3". A file
            // without candidates gets no remark.
            if (item.duplicateItems.isEmpty())
                return {};
            return formatText("%ld / %ld", item.selectedDuplicateItems().size(), item.duplicateItems.size());
        default:
            return {};
        }
    }

private:
    QList<DXRelinkFileItem>& m_items;
};

// The first file is selected last, because that runs `fileSelectionChanged`, which uses the info
// view and the commands of both panes. With an empty plan the index is invalid and no file is
// selected.
RelinkView::RelinkView(client::LibraryPtr library, RelinkPlan plan)
    : m_library(std::move(library)), m_plan(std::move(plan)), m_files(new FileModel(m_plan, this)),
      m_candidates(new QStandardItemModel(this)),
      m_fileList(TwoLineDelegate::makeList(m_files, LocalizedString("relink.files"))),
      m_candidateList(TwoLineDelegate::makeList(m_candidates, LocalizedString("relink.candidates"))),
      m_info(new FileInfoView(QBoxLayout::LeftToRight))
{
    QWidget* left = titled(LocalizedString("relink.files"), {makeFilePane()}, {0, 0, look::kSpacing, 0});
    left->setMinimumWidth(kNarrowestFileList);
    left->setMaximumWidth(kWidestFileList);
    addWidget(left);
    addWidget(titled(LocalizedString("relink.candidates"), {makeCandidatePane(), m_info}, {look::kSpacing, 0, 0, 0}));
    setChildrenCollapsible(false);
    setStretchFactor(1, 1);
    setFocusProxy(m_fileList);
    m_fileList->setCurrentIndex(m_files->index(0));
}

// Both tick buttons work on the whole plan, not just the selected file. Each one runs its
// RelinkPlan method, then rebuilds the candidate rows, whose check boxes are copies of the plan's
// ticks, and repaints the counts.
QWidget* RelinkView::makeFilePane()
{
    const auto askToRemove = [this] {
        DXAlertBox::confirm(LocalizedString("relink.item.remove.list"), this, [this] { removeFile(); });
    };
    m_fileCommands = new FileCommands(
        this, {{LocalizedString("import.confirm.remove"),
                [](const QString& name) { return LocalizedString("import.menu.removeitem", name); }, askToRemove}});
    m_fileCommands->attach(m_fileList);
    m_fileList->setUniformRowHeights(true);
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RelinkView::fileSelectionChanged);

    auto* pane = new FileListPane(m_fileList);
    m_fileCommands->addButtons(pane->bar());
    pane->bar().addStretch();
    const auto addTicker = [&](const QString& title, void (RelinkPlan::*tick)()) {
        auto* button = new QPushButton(title);
        // Inside a dialog, a push button is otherwise an auto-default one, which Return could
        // press.
        button->setAutoDefault(false);
        pane->bar().addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, tick] {
            (m_plan.*tick)();
            loadCandidates();
            ticksChanged();
        });
    };
    addTicker(LocalizedString("relink.button.autoselect"), &RelinkPlan::autoSelect);
    addTicker(LocalizedString("relink.button.deselectall"), &RelinkPlan::deselectAll);
    return pane;
}

QWidget* RelinkView::makeCandidatePane()
{
    const QString title = LocalizedString("relink.menu.move.trash");
    const auto askToTrash = [this] {
        DXAlertBox::confirm(LocalizedString("relink.item.move.trash"), this, [this] { trashCandidate(); });
    };
    m_candidateCommands = new FileCommands(this, {{title, [title](const QString&) { return title; }, askToTrash}});
    m_candidateList->setIconSize(kCandidateIconSize);
    m_candidateCommands->attach(m_candidateList);
    connect(m_candidateList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RelinkView::candidateSelectionChanged);
    // `itemChanged` is emitted for a change to any data of a row, so the handler also runs when a
    // thumbnail replaces the icon.
    connect(m_candidates, &QStandardItemModel::itemChanged, this, &RelinkView::checkDuplicateItemAction);

    auto* pane = new FileListPane(m_candidateList);
    m_candidateCommands->addButtons(pane->bar());
    pane->bar().addStretch();
    return pane;
}

// The pointer leads into `m_plan.items` and must not be kept across a removal from that list.
DXRelinkFileItem* RelinkView::selectedItem()
{
    const int row = m_fileList->selectedRowNumbers().value(0, -1);
    return row < 0 ? nullptr : &m_plan.items[row];
}

// Null without a selected candidate or file. The candidate's row is its index in the selected
// file's `duplicateItems`, so the rows must be reloaded whenever that list changes.
RelinkCandidate* RelinkView::selectedCandidate()
{
    const int row = m_candidateList->selectedRowNumbers().value(0, -1);
    return row < 0 || !selectedItem() ? nullptr : &selectedItem()->duplicateItems[row];
}

// Also runs when the selection is cleared. The info view and the commands then get an empty list,
// and the candidate pane asks the user to choose a file.
void RelinkView::fileSelectionChanged()
{
    QList<ScannedItem> selection;
    if (const DXRelinkFileItem* item = selectedItem())
        selection << item->fileItem;
    m_info->showItems(selection);
    m_fileCommands->setSelection(FileReference::to(selection));
    loadCandidates();
}

void RelinkView::candidateSelectionChanged()
{
    QList<FileReference> selection;
    if (const RelinkCandidate* candidate = selectedCandidate())
        selection.append({candidate->asset->name(), candidate->masterPath, false, candidate->previewPath});
    m_candidateCommands->setSelection(selection);
}

void RelinkView::loadCandidates()
{
    m_candidates->clear();
    const DXRelinkFileItem* item = selectedItem();
    m_candidateList->setPlaceholderText(LocalizedString(item ? "relink.candidates.none" : "relink.candidates.choose"));
    for (const RelinkCandidate& candidate : item ? item->duplicateItems : QList<RelinkCandidate>())
        m_candidates->appendRow(makeCandidateRow(candidate));
    // Clearing the model resets its selection without emitting `selectionChanged`, so the commands
    // would otherwise keep the candidate of the previous file.
    candidateSelectionChanged();
    if (m_candidates->rowCount() > 0)
        showThumbnailOf(item->fileItem);
}

// Puts the found file's picture on all its candidates once it is ready. The user may have chosen
// another file by then, so the answer is dropped unless the same file is still selected. A null
// picture leaves the type icons.
void RelinkView::showThumbnailOf(const FileItemPtr& file)
{
    dispatch::run(this, std::bind_front(thumbnailOfFile, file->path), [this, file](const QImage& picture) {
        if (picture.isNull() || !selectedItem() || selectedItem()->fileItem != file)
            return;
        for (int row = 0; row < m_candidates->rowCount(); ++row)
            m_candidates->item(row)->setIcon(QPixmap::fromImage(picture));
    });
}

// Candidate rows exist only while a file is selected, so `selectedItem` is not null here. Copying
// the state, and not flipping it, keeps the plan right when something other than the tick has
// changed.
void RelinkView::checkDuplicateItemAction(const QStandardItem* row)
{
    selectedItem()->duplicateItems[row->row()].isTicked = row->checkState() == Qt::Checked;
    ticksChanged();
}

void RelinkView::ticksChanged()
{
    // The counts are worked out from the plan as they are painted, and the model does not announce
    // that they changed, so the list needs a repaint.
    m_fileList->viewport()->update();
    emit planChanged();
}

void RelinkView::removeFile()
{
    const int row = m_fileList->selectedRowNumbers().value(0, -1);
    if (row < 0)
        return;
    // The row number is read before this line, as clearing loses it. The clear empties the
    // candidates, info and commands while the plan still holds the file, so no pane refers to the
    // row that goes next.
    m_fileList->selectionModel()->clear();
    m_files->remove(row);
    emit planChanged();
}

// The selection is checked again because the user's confirmation comes in between. The asset is
// copied out of the plan, since the candidate it came from may be gone when the answer arrives. If
// the move fails, the plan stays as it is.
void RelinkView::trashCandidate()
{
    if (!selectedCandidate())
        return;
    const client::AssetPtr asset = selectedCandidate()->asset;
    client::AssetOperations(m_library).moveAssetsToTrash({asset}, this, [this, asset](const Result<>& moved) {
        if (!moved)
            return DXAlertBox::showOKAlertBoxWithMessage(moved.error().description);
        // One asset can be a candidate for several files, so it is taken out of all of them by id,
        // not just out of the selected one.
        for (DXRelinkFileItem& item : m_plan.items)
            item.duplicateItems.removeIf(
                [&](const RelinkCandidate& other) { return other.asset->id() == asset->id(); });
        loadCandidates();
        ticksChanged();
        NOTI_TRASH_UPDATED.post();
    });
}
