/*
 * Keeps the list's columns in their order, with widths and hidden flags. The layout comes from the
 * preferences, is brought up to date, and falls back to the designed one when nothing usable was
 * saved. General columns that are not on show stay in m_columns as hidden entries, whereas a
 * metadata column that is taken out is gone. Most changes emit `changed`, and they stay in memory
 * until saveColumns is called.
 */
#include "app/browser/list/DXColumnManager.h"

#include "app/Utils/Preferences.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"

namespace {

// Relies on generalColumnItems being in the order of the enum.
DXColumnItem designed(GeneralColumn column)
{
    return DXColumnItem::generalColumnItems()[int(column)];
}

/// What an editor looks for first comes first.
ColumnList designedLayout()
{
    using enum GeneralColumn;
    ColumnList columns;
    for (const GeneralColumn column :
         {Type, Name, Extension, Rating, Flag, Color, Online, Duration, FileSize, MediaInfo, Project, Tags, CreateDate})
        columns << designed(column);
    return columns;
}

ColumnList savedLayout()
{
    ColumnList columns;
    for (const QVariant& entry : preferences::listViewColumnInformations()) {
        const auto column = DXColumnItem::columnItemWithDictionary(entry.toMap());
        // Skips entries that can't be read and repeated identifiers, of which the first is kept,
        // so a lookup by identifier has one answer.
        if (column && indexOfColumn(columns, column->columnIdentifier) < 0)
            columns << *column;
    }
    return columns;
}

/// A layout that was saved before these columns existed gains them, behind the name.
void addNewerColumns(ColumnList& columns)
{
    using enum GeneralColumn;
    const qsizetype name = indexOfColumn(columns, designed(Name).columnIdentifier);
    // Each is inserted directly behind the name, so the last one added stands nearest to it: if
    // all are missing, FrameIO follows the name and ImportDiskLabel comes last of the six. The
    // index of the name stays valid, as the insertions are behind it.
    for (const GeneralColumn newer : {ImportDiskLabel, ImportStatus, FCPXLibrary, Project, Online, FrameIO}) {
        DXColumnItem column = designed(newer);
        // Shown even where the design hides the column, as for FrameIO. One that the user hid is
        // saved with the layout, counts as present and is not brought back.
        column.isHidden = false;
        if (name >= 0 && indexOfColumn(columns, column.columnIdentifier) < 0)
            columns.insert(name + 1, column);
    }
}

} // namespace

DXColumnManager::DXColumnManager(QObject* parent) : QObject(parent), m_columns(savedLayout())
{
    // The order matters. An empty layout has no name column, so it gains nothing here and is still
    // empty for the test below. The missing columns are added last, because as hidden entries they
    // would otherwise count as present.
    addNewerColumns(m_columns);
    if (m_columns.isEmpty())
        m_columns = designedLayout();
    addMissingGeneralColumns();
}

void DXColumnManager::addMissingGeneralColumns()
{
    for (DXColumnItem column : DXColumnItem::generalColumnItems()) {
        column.isHidden = true;
        if (indexOfColumn(m_columns, column.columnIdentifier) < 0)
            m_columns << column;
    }
}

void DXColumnManager::saveColumns() const
{
    QVariantList entries;
    for (const DXColumnItem& column : m_columns)
        entries << column.dictionary();
    preferences::listViewColumnInformations.set(entries);
}

ColumnList DXColumnManager::columnsForDisplay() const
{
    ColumnList shown = m_columns;
    shown.removeIf([](const DXColumnItem& column) { return column.isHidden; });
    return shown;
}

// Takes the new visible columns in their order. General columns left out return at the end, hidden
// and with their designed width; metadata columns left out are dropped.
void DXColumnManager::updateDisplayColumns(const ColumnList& columns)
{
    const ColumnList before = std::exchange(m_columns, {});
    for (const DXColumnItem& column : columns) {
        // A column that was not there before has index -1, for which value() returns the given
        // column.
        m_columns << before.value(indexOfColumn(before, column.columnIdentifier), column); // keeps its width
        m_columns.last().isHidden = false;
    }
    addMissingGeneralColumns();
    emit changed();
}

void DXColumnManager::setHidden(const QString& identifier, bool hidden)
{
    const qsizetype at = indexOfColumn(m_columns, identifier);
    if (at < 0)
        return;
    // Asking to hide the type or the name leaves it shown.
    m_columns[at].isHidden = hidden && !m_columns[at].isEssential();
    emit changed();
}

void DXColumnManager::moveColumn(const QString& identifier, const QString& target)
{
    const qsizetype from = indexOfColumn(m_columns, identifier);
    const qsizetype to = indexOfColumn(m_columns, target);
    if (from < 0 || to < 0)
        return;
    // The column ends up at the target's old index. In A B C D, moving A to C gives B C A D, and
    // moving D to B gives A D B C. Hidden columns count in these positions.
    m_columns.move(from, to);
    emit changed();
}

// Returns the width that was actually stored, so the caller can correct its own: 1200 for a column
// limited to 500 gives 500. An unknown identifier gives the width back unchanged. Does not emit
// `changed`.
int DXColumnManager::setWidth(const QString& identifier, int width)
{
    const qsizetype at = indexOfColumn(m_columns, identifier);
    if (at < 0)
        return width;
    DXColumnItem& column = m_columns[at];
    return column.columnWidth = std::clamp(width, column.columnWidthMin, column.columnWidthMax);
}

// Looks up the field of each metadata column again by key path. A column whose field is gone is
// dropped; the others take the field's present name and keep their place, width and hidden flag.
// General columns pass through untouched.
void DXColumnManager::refreshMetadataColumns()
{
    ColumnList kept;
    for (DXColumnItem column : std::as_const(m_columns)) {
        if (!column.general) {
            column.metaProperty =
                DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(column.columnIdentifier);
            if (!column.metaProperty)
                continue;
            column.columnName = column.metaProperty->localizedName;
        }
        kept << column;
    }
    m_columns = kept;
    emit changed();
}
