/*
 * Puts a page of items in the order of one column. sortedItems has one key made for each item,
 * sorts a list of positions by those keys and then gathers the items in that order. General
 * columns make each key from its item alone, while a metadata column first looks at the values of
 * the whole page to settle how they compare. Keys and items are matched by position, so a step
 * that skipped an item would mix up the rest.
 */
#include "app/browser/list/ListSorting.h"

#include "app/browser/list/ListCells.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "catalog-client/core/DXAsset.h"

namespace {

/// Worked out once for each item, so that comparing is cheap.
struct SortKey {
    double number = 0;
    QString text{};

    // The number decides and the text breaks ties. Keys made from plain text leave the number at
    // 0, so that the text alone counts.
    bool operator<(const SortKey& other) const { return std::tie(number, text) < std::tie(other.number, other.text); }
};

// Lies below each finite number, so items without a value come first in ascending order and last
// in descending order.
constexpr double kBeforeAll = -std::numeric_limits<double>::infinity();

SortKey dateKey(const QDateTime& date)
{
    return {date.isValid() ? double(date.toMSecsSinceEpoch()) : kBeforeAll};
}

SortKey generalKey(const DXThumbnailItem& item, const DXColumnItem& column)
{
    const client::AssetPtr& asset = item.asset();
    using enum GeneralColumn;
    switch (*column.general) {
    case Type:
        return {double(asset->type())};
    case Rating:
        return {double(asset->rating())};
    case Flag:
        return {double(asset->flagged())};
    case FrameIO:
        return {double(!asset->frameioID().isEmpty())};
    case Color:
        return {double(asset->colorType())};
    case Duration:
        return {presentation::durationSeconds(asset)};
    case FileSize:
        return {double(asset->fileSize())};
    case CreateDate:
        return dateKey(asset->createDate());
    case ImportDate:
        return dateKey(asset->importDate());
    case ImportType: // copies first
        return {-double(asset->importType())};
    case ImportStatus: // failed, then working, then succeeded
        // The detour through unsigned turns a negative status into a very large number, which then
        // sorts first once it is negated.
        return {-double(unsigned(asset->importStatus()))};
    case Online:
        return {double(presentation::online(asset))};
    case Project:
    case LiveFolder:
    case FCPXLibrary: { // those that lie nowhere come last
        // An item with a path gets 0 and one without gets 1, so the paths compare among themselves
        // before the empty ones. Descending order turns this round.
        const QString path = listCell(item, column).text;
        return {double(path.isEmpty()), path};
    }
    default:
        // Folding the case puts "beta" between "Alpha" and "Gamma"; compared as they stand,
        // capitals would come before small letters.
        return {0, listCell(item, column).text.toCaseFolded()};
    }
}

bool isNumber(const QVariant& value)
{
    // QVariant also calls a QString convertible to double, so texts have to be ruled out by their
    // type.
    return value.typeId() != QMetaType::QString && value.canConvert<double>();
}

/// Numbers compare as numbers and texts as they stand; a mixture, and anything else, by what the cells show.
std::vector<SortKey> metadataKeys(const ThumbnailItemList& items, const DXMetaProperty& property)
{
    QVariantList values;
    // One way of comparing must hold for the whole page. As numbers 9 comes before 10, but if one
    // item holds a text, the values compare as shown, and "10" comes before "9". Nulls do not
    // influence the choice.
    bool allNumbers = true;
    bool allTexts = true;
    for (const ThumbnailItemPtr& item : items) {
        const QVariant& value = values.emplace_back(item->asset()->metaValue(property.keyPath));
        allNumbers &= value.isNull() || isNumber(value);
        allTexts &= value.isNull() || value.typeId() == QMetaType::QString;
    }
    std::vector<SortKey> keys;
    for (const QVariant& value : std::as_const(values)) {
        // Minus infinity also lies below the 0 of text keys, so nulls come first whichever way was
        // chosen.
        if (value.isNull())
            keys.push_back({kBeforeAll});
        else if (allNumbers)
            keys.push_back({value.toDouble()});
        else
            keys.push_back({0, allTexts ? value.toString() : property.metaStringFromValue(value)});
    }
    return keys;
}

std::vector<SortKey> sortKeys(const ThumbnailItemList& items, const DXColumnItem& column)
{
    if (column.metaProperty)
        return metadataKeys(items, *column.metaProperty);
    std::vector<SortKey> keys;
    for (const ThumbnailItemPtr& item : items)
        keys.push_back(generalKey(*item, column));
    return keys;
}

} // namespace

ThumbnailItemList sortedItems(const ThumbnailItemList& items, const DXColumnItem& column, Qt::SortOrder order)
{
    const std::vector<SortKey> keys = sortKeys(items, column);
    std::vector<size_t> places(keys.size());
    std::iota(places.begin(), places.end(), 0);
    // Descending order swaps the operands instead of reversing the result, so equal items keep the
    // page's order both ways. Ratings of 3, 5, 3 give the places 0, 2, 1 ascending and 1, 0, 2
    // descending.
    std::stable_sort(places.begin(), places.end(), [&](size_t one, size_t other) {
        return order == Qt::AscendingOrder ? keys[one] < keys[other] : keys[other] < keys[one];
    });
    ThumbnailItemList sorted;
    for (const size_t place : places)
        sorted << items[qsizetype(place)];
    return sorted;
}
