/*
 * Describes the general columns in one table, makes columns from metadata fields, and converts
 * columns to and from the maps in which a layout is saved. The identifier ties these together: a
 * saved entry is looked up by it, first among the general columns, then among the metadata fields.
 * The column is then built afresh from what was found, so titles and width limits follow the
 * present design. The entry adds its width and, for a general column, whether it is hidden.
 */
#include "app/browser/list/DXColumnItem.h"

#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Texts.h"

namespace {

// These keys are part of saved layouts. Renaming the identifier, name or type key would make older
// entries unreadable, and renaming the width or hidden key would lose that value.
const QString kIdentifier = QStringLiteral("TABLECOLUMN_IDENTIFIER");
const QString kName = QStringLiteral("TABLECOLUMN_NAME");
const QString kType = QStringLiteral("TABLECOLUMN_TYPE");
const QString kWidth = QStringLiteral("TABLECOLUMN_WIDTH");
const QString kWidthMin = QStringLiteral("TABLECOLUMN_WIDTH_MIN");
const QString kWidthMax = QStringLiteral("TABLECOLUMN_WIDTH_MAX");
const QString kHidden = QStringLiteral("TABLECOLUMN_HIDDEN");

/// Stored: the values are fixed.
enum class ColumnType { General = 0, Metadata = 1 };

constexpr int kIconColumn = 32;
constexpr int kWidestMetadataColumn = 500;

// One row of the table below. The title is a text key, so it can be translated when the column is
// made.
struct Design {
    GeneralColumn column;
    const char* identifier;
    const char* titleKey;
    int width;
    // A row that leaves this out describes a column that is hidden by design.
    bool shown = false;
};

using enum GeneralColumn;
// The rows must stay in the order of GeneralColumn, because DXColumnManager uses the enum's value
// as an index into the list made from them. Two swapped rows would hand out each other's column.
constexpr Design kDesigns[] = {
    {Type, "type", "column.menuitem.type", kIconColumn, true},
    {Name, "name", "column.name.name", 220, true},
    {Extension, "extension", "column.name.extension", 76, true},
    {Project, "project", "column.name.project", 150, true},
    {LiveFolder, "livefolder", "column.name.livefolder", 150},
    {FCPXLibrary, "fcpxlibrary", "column.name.fcpxlibrary", 170},
    {FrameIO, "frameio", "column.name.frameio", kIconColumn},
    {ImportType, "importtype", "column.name.importtype", 100},
    {ImportStatus, "importstatus", "column.name.importstatus", 120},
    {Description, "description", "column.name.description", 150},
    {Rating, "rating", "column.name.rating", 96, true},
    {Flag, "flag", "column.name.flag", kIconColumn, true},
    {Color, "color", "column.name.color", kIconColumn, true},
    {MediaInfo, "mediainfo", "column.name.mediainfo", 210, true},
    {Duration, "duration", "column.name.duration", 94, true},
    {FileSize, "filesize", "column.name.filesize", 78, true},
    {Tags, "tags", "column.name.tags", 150, true},
    {CreateDate, "createdate", "column.name.createdate", 280, true},
    {ImportDate, "importdate", "column.name.importdate", 280},
    {ImportDiskLabel, "importdisklabel", "column.name.disklabel", 120},
    {Online, "online", "column.name.online", 82, true},
};

DXColumnItem designedColumn(const Design& design)
{
    DXColumnItem column;
    column.columnIdentifier = design.identifier;
    column.columnName = LocalizedString(design.titleKey);
    column.columnWidth = design.width;
    column.isHidden = !design.shown;
    column.general = design.column;
    // Equal limits fix the width. Without them the default minimum of 50 would apply, and a 32
    // wide icon column would be widened to 50 when its width is next clamped.
    if (design.width == kIconColumn || design.column == Rating)
        column.columnWidthMin = column.columnWidthMax = design.width;
    return column;
}

} // namespace

// Made on the first call and kept, so the titles stay in the language in use at that moment.
const QList<DXColumnItem>& DXColumnItem::generalColumnItems()
{
    static const ColumnList columns = [] {
        ColumnList made;
        for (const Design& design : kDesigns)
            made << designedColumn(design);
        return made;
    }();
    return columns;
}

// The width starts at the default of 100 and may range from 50 to 500.
DXColumnItem DXColumnItem::columnItemFromMetaProperty(const DXMetaProperty& property)
{
    DXColumnItem column;
    column.columnIdentifier = property.keyPath;
    column.columnName = property.localizedName;
    column.columnWidthMax = kWidestMetadataColumn;
    column.metaProperty = property;
    return column;
}

std::optional<DXColumnItem> DXColumnItem::columnItemWithDictionary(const QVariantMap& entry)
{
    // The name and type only have to be present; their values are not read.
    if (!entry.contains(kIdentifier) || !entry.contains(kName) || !entry.contains(kType))
        return {};
    const QString identifier = entry[kIdentifier].toString();
    DXColumnItem column;
    if (const qsizetype at = indexOfColumn(generalColumnItems(), identifier); at >= 0) {
        column = generalColumnItems()[at];
        // An entry without this key gives false, so the column is shown.
        column.isHidden = entry[kHidden].toBool();
    } else if (const auto property = DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(identifier)) {
        column = columnItemFromMetaProperty(*property);
    } else {
        return {};
    }
    // An entry without a width keeps the designed one. For a metadata column, a saved 1200 becomes
    // 500 and a saved 20 becomes 50; for the type column any width becomes 32. A value that is not
    // a number reads as 0 and ends at the minimum.
    const double width = entry.value(kWidth, column.columnWidth).toDouble();
    column.columnWidth = int(qBound<double>(column.columnWidthMin, width, column.columnWidthMax));
    return column;
}

QVariantMap DXColumnItem::dictionary() const
{
    // The limits are written too, but columnItemWithDictionary takes them from the design, so a
    // changed limit also applies to layouts saved earlier.
    return {{kIdentifier, columnIdentifier},
            {kName, columnName},
            {kType, int(general ? ColumnType::General : ColumnType::Metadata)},
            {kWidth, double(columnWidth)},
            {kWidthMin, double(columnWidthMin)},
            {kWidthMax, double(columnWidthMax)},
            {kHidden, isHidden}};
}

QString DXColumnItem::headerIcon() const
{
    static const QMap<GeneralColumn, QString> icons{
        {Type, "file-earmark"}, {FrameIO, "cloud"}, {Flag, "flag"}, {Color, "circle"}};
    // A general column that is not in the map gets an empty string, as does a metadata column.
    return general ? icons.value(*general) : QString();
}

// Searches from the front, so the first match wins if an identifier occurs twice.
qsizetype indexOfColumn(const ColumnList& columns, const QString& identifier)
{
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const DXColumnItem& column) { return column.columnIdentifier == identifier; });
    return found == columns.end() ? -1 : found - columns.begin();
}
