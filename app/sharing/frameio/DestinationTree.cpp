/*
 * Shows teams, projects and folders as a tree of rows, each holding its model, and gives the
 * folder ID of the selected one. setTeams fills the tree through setChildren, which calls itself
 * for the levels below. Expanding a row, by the user or by code, records it and makes loadAhead
 * fetch the folders of its children, whose replies return to setChildren. That may expand a
 * remembered row, and so the loading goes on down the open branches.
 */
#include "app/sharing/frameio/DestinationTree.h"

#include "app/sharing/SharingSettings.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace sharing {

class DestinationTree::Row : public QStandardItem {
public:
    explicit Row(std::shared_ptr<DXFrameIODataModel> shown) : node(std::move(shown))
    {
        setEditable(false);
        // Teams are not destinations and so can't be selected. selectedParentID relies on this
        // when it uses the cast without a check.
        setSelectable(as<FrameIODestination>() != nullptr);
        if (as<DXFrameIOTeam>()) {
            setFont(look::font(look::Font::Strong));
            setForeground(look::colors().secondaryText);
        } else {
            setIcon(look::icon(as<DXFrameIOProject>() ? "briefcase" : "folder2"));
        }
    }

    template <typename Model>
    Model* as() const
    {
        return dynamic_cast<Model*>(node.get());
    }

    Row* childRow(int row) const { return static_cast<Row*>(child(row)); }

    // Shared, so the model lives as long as its row. setChildren compares this pointer to tell
    // whether a row can stay.
    const std::shared_ptr<DXFrameIODataModel> node;
};

DestinationTree::DestinationTree() : m_model(new QStandardItemModel(this))
{
    setAccessibleName(LocalizedString("share.frameio.destination"));
    setModel(m_model);
    setSelectionMode(SingleSelection);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        remember(index, true);
        loadAhead(*rowAt(index));
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { remember(index, false); });
}

DestinationTree::Row* DestinationTree::rowAt(const QModelIndex& index) const
{
    return static_cast<Row*>(m_model->itemFromIndex(index));
}

void DestinationTree::setTeams(const ModelList<DXFrameIOTeam>& teams, bool expandAll)
{
    setChildren(*m_model->invisibleRootItem(), teams);
    for (int row = 0; expandAll && row < m_model->rowCount(); ++row)
        expand(m_model->index(row, 0));
}

/// Rows that stay keep their selection and their open branches.
template <typename Model>
void DestinationTree::setChildren(QStandardItem& parent, const ModelList<Model>& children)
{
    const QStringList remembered = preferences::frameIOExpandedItems();
    for (int place = 0; place < children.size(); ++place) {
        const std::shared_ptr<Model>& node = children[place];
        auto* row = static_cast<Row*>(parent.child(place));
        // A new node is inserted before the row found here, which moves on to be compared at the
        // next place. With rows A and B and the new list A, X, B, only X gets a new row. What is
        // left past the end is cut off by setRowCount.
        if (!row || row->node != node)
            parent.insertRow(place, row = new Row(node));
        row->setText(node->name());
        row->setToolTip("<p>" + node->name().toHtmlEscaped());
        if constexpr (std::is_same_v<Model, DXFrameIOTeam>)
            setChildren(*row, node->projects);
        else
            setChildren(*row, node->folders);
    }
    parent.setRowCount(int(children.size()));

    // The invisible root has an invalid index, so it gives no owner. Expanding comes after the
    // children are in, and emits the signal that loads the next level.
    const Row* owner = rowAt(parent.index());
    if (owner && !children.isEmpty() && remembered.contains(owner->node->ID()))
        expand(parent.index());
}

void DestinationTree::loadAhead(const Row& parent)
{
    for (int place = 0; place < parent.rowCount(); ++place) {
        const Row* child = parent.childRow(place);
        // The persistent index follows the row if others are inserted before it during the load.
        // If the row has gone, the index is invalid and the reply is dropped. After a failed load
        // the folders held so far are shown.
        const auto loaded = [this, index = QPersistentModelIndex(child->index())](const Result<>&) {
            if (Row* row = rowAt(index))
                setChildren(*row, row->as<FrameIODestination>()->folders);
        };
        child->as<FrameIODestination>()->loadFolders(this, loaded);
    }
}

void DestinationTree::remember(const QModelIndex& index, bool isExpanded) const
{
    const Row* row = rowAt(index);
    QStringList ids = preferences::frameIOExpandedItems();
    // Folders are not remembered. The second test skips the write when the stored list already
    // agrees, which also keeps an ID from being added twice.
    if (row->as<DXFrameIOAsset>() || ids.contains(row->node->ID()) == isExpanded)
        return;
    if (isExpanded)
        ids.append(row->node->ID());
    else
        ids.removeAll(row->node->ID());
    preferences::frameIOExpandedItems.set(ids);
}

QString DestinationTree::selectedParentID() const
{
    // Without a selection, value(0) is an invalid index, which gives no row and thus an empty ID.
    const Row* row = rowAt(selectedIndexes().value(0));
    return row ? row->as<FrameIODestination>()->folderID() : QString();
}

} // namespace sharing
