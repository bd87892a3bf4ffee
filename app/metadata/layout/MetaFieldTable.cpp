/*
 * Shows metadata fields as rows that carry their key paths, and drags them as a serialized list of
 * those paths. startDrag() packs the selected paths, and Model::dropMimeData() unpacks them and
 * emits dropped() with a row. Neither changes the rows: whoever receives the signals applies the
 * change and calls setKeyPaths(), which builds the rows anew.
 */
#include "app/metadata/layout/MetaFieldTable.h"

#include "app/Utils/PasteboardTypes.h"
#include "controls/Look.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Dispatch.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"

namespace {

constexpr int kKeyPathRole = Qt::UserRole;

// A key path without a known property or namespace still gets a row, with the path itself as its
// title. QStringList::value() gives an empty string past the end, so in a table of four columns
// the last two stay blank for it.
QList<QStandardItem*> makeRow(const QString& keyPath, int columnCount)
{
    const DXMetaNameSpaceManager& known = DXMetaNameSpaceManager::sharedManager();
    const auto property = known.metaPropertyWithKeyPath(keyPath);
    const auto nameSpace = property ? known.nameSpaceWithTag(property->nameSpaceTag) : nullptr;
    const QStringList texts =
        nameSpace ? QStringList{property->localizedName, nameSpace->name(), property->name, property->typeString()}
                  : QStringList{keyPath, LocalizedString("meta.layout.unknown")};

    QList<QStandardItem*> cells;
    for (int column = 0; column < columnCount; ++column) {
        auto* cell = new QStandardItem(texts.value(column));
        // Without Qt::ItemIsDropEnabled, a drop lands between rows and not on a cell.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        cell->setData(keyPath, kKeyPathRole);
        if (column > 0 || !nameSpace)
            cell->setForeground(look::colors().secondaryText);
        cells << cell;
    }
    return cells;
}

/// Notices that a drag was called off, which Qt reports like a drop that nothing took.
class EscapeWatch : public QObject {
public:
    /// It starts inside the drag's own loop, so that it comes before the filter by which the drag swallows keys.
    EscapeWatch()
    {
        dispatch::onMain(this, [this] { qApp->installEventFilter(this); });
    }

    bool wasPressed = false;

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        wasPressed |= event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        // The event is passed on, so the drag itself still gets Escape and ends.
        return false;
    }
};

} // namespace

class MetaFieldTable::Model : public QStandardItemModel {
public:
    explicit Model(MetaFieldTable* table) : QStandardItemModel(table), m_table(table) {}

    QStringList mimeTypes() const override { return {pasteboard::kMetadata}; }

    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&) override
    {
        const QStringList keyPaths = plist::parse(data->data(pasteboard::kMetadata)).valueOr({}).toStringList();
        // Qt gives row -1 for a drop that isn't between rows. With five rows it becomes 5, which
        // appends. Data that can't be parsed arrives as an empty list.
        emit m_table->dropped(keyPaths, row < 0 ? rowCount() : row);
        return true;
    }

private:
    MetaFieldTable* m_table;
};

MetaFieldTable::MetaFieldTable(Kind kind) : m_model(new Model(this))
{
    QStringList titles{LocalizedString("meta.layout.column.property"), LocalizedString("meta.layout.column.namespace")};
    if (kind == Kind::Properties)
        titles << LocalizedString("meta.layout.column.key") << LocalizedString("meta.layout.column.type");
    m_model->setHorizontalHeaderLabels(titles);
    setModel(m_model);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setDragDropMode(kind == Kind::Group ? DragDrop : DragOnly);
    setDropIndicatorShown(true);
    if (kind == Kind::Properties) {
        // Needs the header labels and the model in place, since the columns come from them: four
        // here, so the last is 3.
        header()->setSectionResizeMode(m_model->columnCount() - 1, QHeaderView::ResizeToContents);
        // Turning sorting on sorts at once by the indicator's column. With -1 the fields keep the
        // order given until a header is clicked.
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        setSortingEnabled(true);
    }
}

void MetaFieldTable::setKeyPaths(const QStringList& keyPaths)
{
    // Read before the rows are removed, because the selection goes with them.
    const QStringList selected = selectedKeyPaths();
    m_model->setRowCount(0);
    for (const QString& keyPath : keyPaths) {
        const QList<QStandardItem*> cells = makeRow(keyPath, m_model->columnCount());
        m_model->appendRow(cells);
        if (selected.contains(keyPath))
            selectionModel()->select(cells.first()->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (isSortingEnabled())
        m_model->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
}

QStringList MetaFieldTable::selectedKeyPaths() const
{
    QStringList keyPaths;
    for (const int row : selectedRowNumbers())
        keyPaths << m_model->index(row, 0).data(kKeyPathRole).toString();
    return keyPaths;
}

void MetaFieldTable::startDrag(Qt::DropActions)
{
    // Taken before the drag, since a drop on this same table can rebuild its rows while exec() is
    // still running.
    const QStringList keyPaths = selectedKeyPaths();
    auto* data = new QMimeData;
    data->setData(pasteboard::kMetadata, plist::serialize(keyPaths));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(currentIndex().siblingAtColumn(0))));

    EscapeWatch escape;
    // Offers only a copy, so a drag does not itself ask for the source rows to be removed.
    const bool wasTaken = drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
    // An untaken drop counts as dragged away only if Escape wasn't pressed and the pointer is
    // outside the table, so letting go over the table itself removes nothing.
    if (!wasTaken && !escape.wasPressed && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit draggedAway(keyPaths);
}
