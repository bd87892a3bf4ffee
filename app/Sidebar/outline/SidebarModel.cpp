/*
 * Mirrors the manager's sections in a tree of Row objects and updates it step by step. A sync
 * works from the root down: at each level it drops rows that are gone, then inserts or moves the
 * wanted ones into place, then goes on to their children. The Qt overrides read this tree through
 * the Row pointer kept in an index. m_root owns the rows, while m_rowsByKey has bare pointers to
 * them for lookup by key, so the two have to change together.
 */
#include "app/Sidebar/outline/SidebarModel.h"

#include "app/Sidebar/model/DXSidebarManager.h"

#include <set>

// The root alone has no parent. Indexes are built from position, so it must match the row's place
// in its parent's children before an end call lets views ask again.
struct SidebarModel::Row {
    SidebarNode node;
    Row* parent = nullptr;
    int position = 0;
    std::vector<std::unique_ptr<Row>> children;

    int childCount() const { return static_cast<int>(children.size()); }

    void renumberFrom(int first)
    {
        for (int number = first; number < childCount(); ++number)
            children[number]->position = number;
    }
};

SidebarModel::SidebarModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Row>())
{
    DXSidebarManager::sharedManager().countChanged.observe(this,
                                                           [this](const EventItemPtr& event) { nodeChanged(event); });
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::sync()
{
    const QList<SidebarItemPtr>& sections = DXSidebarManager::sharedManager().sidebarItems();
    syncChildren(*m_root, QList<SidebarNode>(sections.begin(), sections.end()));
}

// With rows A, B, C and C, A wanted, the removal leaves A, C. C is then found at 1 and moved to 0,
// after which A is already in place. Places before position are settled, so the search starts at
// position.
void SidebarModel::syncChildren(Row& parent, const QList<SidebarNode>& wanted)
{
    removeUnwanted(parent, wanted);
    for (int position = 0; position < wanted.size(); ++position) {
        const auto place = parent.children.begin() + position;
        const auto found =
            std::find_if(place, parent.children.end(), [&](const auto& row) { return row->node == wanted[position]; });
        if (found == parent.children.end()) {
            insertRow(parent, position, wanted[position]);
        } else if (found != place) {
            // The begin call needs the old positions, so it comes before the rotation. Rotating
            // shifts the unique_ptrs and not the rows, so pointers in indexes and in m_rowsByKey
            // stay good.
            beginMoveRows(indexOf(parent), (*found)->position, (*found)->position, indexOf(parent), position);
            std::rotate(place, found, found + 1);
            parent.renumberFrom(position);
            endMoveRows();
        }
        // A new row comes in without children, and this call adds them.
        syncChildren(*parent.children[position], wanted[position].children());
    }
}

void SidebarModel::removeUnwanted(Row& parent, const QList<SidebarNode>& wanted)
{
    std::set<SidebarNode::Object> staying;
    for (const SidebarNode& node : wanted)
        staying.insert(node.object());

    // Going backwards, an erased row shifts only rows that were already checked.
    for (int position = parent.childCount() - 1; position >= 0; --position) {
        if (staying.contains(parent.children[position]->node.object()))
            continue;
        beginRemoveRows(indexOf(parent), position, position);
        // Erasing destroys the row with its descendants, so their pointers have to leave
        // m_rowsByKey first.
        forget(*parent.children[position]);
        parent.children.erase(parent.children.begin() + position);
        parent.renumberFrom(position);
        endRemoveRows();
    }
}

void SidebarModel::insertRow(Row& parent, int position, const SidebarNode& node)
{
    auto row = std::make_unique<Row>();
    row->node = node;
    row->parent = &parent;

    beginInsertRows(indexOf(parent), position, position);
    m_rowsByKey.insert(node.key(), row.get());
    parent.children.insert(parent.children.begin() + position, std::move(row));
    parent.renumberFrom(position);
    endInsertRows();
}

void SidebarModel::forget(const Row& row)
{
    // Removes this one pair of key and pointer, because the hash can hold other rows under the
    // same key.
    m_rowsByKey.remove(row.node.key(), const_cast<Row*>(&row));
    for (const auto& child : row.children)
        forget(*child);
}

void SidebarModel::nodeChanged(const SidebarNode& node)
{
    if (const QModelIndex index = indexOf(node); index.isValid())
        emit dataChanged(index, index);
}

SidebarModel::Row& SidebarModel::rowAt(const QModelIndex& index) const
{
    return index.isValid() ? *static_cast<Row*>(index.internalPointer()) : *m_root;
}

SidebarNode SidebarModel::nodeAt(const QModelIndex& index) const
{
    return rowAt(index).node;
}

QModelIndex SidebarModel::indexOf(const Row& row) const
{
    // The root is stood for by the invalid index, which rowAt() turns back into the root.
    return row.parent ? createIndex(row.position, 0, &row) : QModelIndex();
}

QModelIndex SidebarModel::indexOf(const SidebarNode& node) const
{
    for (const Row* row : m_rowsByKey.values(node.key())) {
        if (row->node == node)
            return indexOf(*row);
    }
    return {};
}

QModelIndex SidebarModel::indexWithKey(const QString& key) const
{
    const Row* row = m_rowsByKey.value(key);
    return row ? indexOf(*row) : QModelIndex();
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? indexOf(*rowAt(parent).children[row]) : QModelIndex();
}

QModelIndex SidebarModel::parent(const QModelIndex& index) const
{
    return index.isValid() ? indexOf(*rowAt(index).parent) : QModelIndex();
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    return rowAt(parent).childCount();
}

bool SidebarModel::hasChildren(const QModelIndex& parent) const
{
    // An empty section can be open too, so that its first row appears when it comes.
    return rowCount(parent) > 0 || nodeAt(parent).is<DXSidebarItem>();
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const SidebarNode node = nodeAt(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node.name();
    if (role == Qt::ToolTipRole && !node.is<DXSidebarItem>())
        return QString("<qt><nobr>%1</nobr></qt>").arg(node.name().toHtmlEscaped());
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    const SidebarNode node = nodeAt(index);
    if (!node)
        return {};
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    const auto section = node.as<DXSidebarItem>();
    // Depends on the order of SectionType: a section whose type comes after FCPXLibraries can't be
    // selected. Nodes that aren't sections can.
    flags.setFlag(Qt::ItemIsSelectable, !section || section->type <= SectionType::FCPXLibraries);
    flags.setFlag(Qt::ItemIsEditable, node.is<client::DXProject, DXSmartMediaBox>());
    flags.setFlag(Qt::ItemIsDragEnabled, !node.is<DXSidebarItem, DXEventItem, client::DXLiveFolder, SidebarDevice>());
    return flags;
}

bool SidebarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The stored node is left as it is, and false tells the view that nothing was set. Renaming is
    // up to whoever receives the signal.
    if (role == Qt::EditRole)
        emit nameEdited(nodeAt(index), value.toString());
    return false;
}
