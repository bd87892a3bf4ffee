/*
 * Compares two pages of search results and describes in text what differs. The page's own values
 * come first; then each pair of assets is flattened into maps by allOf and compared key by key
 * with isSame. The order in which an asset is read is part of what can be tested, so the calls
 * that read it shouldn't be rearranged.
 */
#include "tests/pages/SamePage.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Values.h"

#include <algorithm>

using namespace client;

namespace pages {

// QVariant's own comparison takes the int 1 and the double 1.0 as equal. The type is therefore
// checked first, and maps and lists are walked by recursion so that the same strictness holds for
// the values inside them.
bool isSame(const QVariant& one, const QVariant& other)
{
    if (one.typeId() != other.typeId())
        return false;
    if (one.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = one.toMap();
        const QVariantMap right = other.toMap();
        // A QMap gives its keys sorted, so equal key lists mean equal key sets, and each lookup
        // that follows finds its key.
        return left.keys() == right.keys() &&
               std::ranges::all_of(left.keys(), [&](const QString& key) { return isSame(left[key], right[key]); });
    }
    if (one.typeId() == QMetaType::QVariantList) {
        const QVariantList left = one.toList();
        const QVariantList right = other.toList();
        return left.size() == right.size() &&
               std::ranges::equal(left, right, [](const auto& a, const auto& b) { return isSame(a, b); });
    }
    return one == other;
}

// Reads the asset's dictionary before its document, which is the order that `documentsFirst` in
// differences turns round. A missing node becomes an invalid value, which differs from any ID, and
// a node's place in the list tells its kind.
QVariantMap allOf(const AssetPtr& asset)
{
    // Each page has undefined nodes of its own: a node is told by its ID.
    const auto node = [](const auto& pointer) { return pointer ? QVariant(pointer->id()) : QVariant(); };
    // The dictionary dates a record that has no date with the time that it is made: the dates are read as they are.
    QVariantMap all = asset->assetDictionary();
    // Where the dictionary already has one of these keys, the value inserted here replaces it.
    all.insert({{"document", asset->metaDataDictionary()},
                {"duration", asset->metaValue(u"mediainfo.duration")},
                {"trash", asset->isDeleted()},
                {"thumbnail", asset->thumbnailPath()},
                {"preview", asset->previewPath()},
                {"haspreview", asset->hasPreview()},
                {"versionthumbnail", asset->versionThumbnail()},
                {"importvolume", asset->importVolume()},
                {"importdisklabel", asset->importDiskLabel()},
                {"importfrompath", asset->importFromPath()},
                {"latitude", asset->latitude()},
                {"longitude", asset->longitude()},
                {"createdate", asset->createDate()},
                {"modifydate", asset->modifyDate()},
                {"importdate", asset->importDate()},
                {"updatedate", asset->updateDate()},
                {"nodes", QVariantList{node(asset->project()), node(asset->group()), node(asset->liveFolder()),
                                       node(asset->liveSubFolder()), node(asset->fcpxLibrary()),
                                       node(asset->fcpxEvent()), node(asset->fcpxMulticam())}}});
    return all;
}

QStringList differences(const DXSearchResponse& read, const DXSearchResponse& expected, bool documentsFirst)
{
    QStringList found;
    const auto compare = [&](const QString& name, const QVariant& got, const QVariant& wanted) {
        if (!isSame(got, wanted))
            found.append(name + ": " + values::described(got) + " for " + values::described(wanted));
    };
    compare("page", read.pageIndex, expected.pageIndex);
    compare("limit", read.pageLimit, expected.pageLimit);
    compare("total", read.totalCount, expected.totalCount);
    compare("tag", read.tag, expected.tag);
    // The elapsed time has to match too, so both pages should come from one response and not from
    // two runs of a search.
    compare("elapsed", read.elapsedTime, expected.elapsedTime);
    compare("projecthash", read.projectHashValue, expected.projectHashValue);
    compare("livefolderhash", read.liveFolderHashValue, expected.liveFolderHashValue);
    compare("fcpxlibraryhash", read.fcpxLibraryHashValue, expected.fcpxLibraryHashValue);
    compare("version", read.version, expected.version);
    compare("count", read.result.size(), expected.result.size());
    // Stops at the shorter page. With 3 assets read and 5 expected, the count is reported above
    // and assets 0 to 2 are still compared.
    for (qsizetype index = 0; index < std::min(read.result.size(), expected.result.size()); ++index) {
        // The result is dropped: the call matters only because it comes before allOf reads the
        // fields.
        if (documentsFirst)
            read.result[index]->metaDataDictionary();
        const QVariantMap wanted = allOf(expected.result[index]);
        const QVariantMap got = allOf(read.result[index]);
        // The position keeps assets of the same name apart, as in "Beach#0.duration".
        const QString asset = expected.result[index]->name() + u'#' + QString::number(index) + u'.';
        // A key that was not read yields an invalid value here, so it is reported unless the
        // expected value is invalid too.
        for (const QString& key : wanted.keys())
            compare(asset + key, got.value(key), wanted[key]);
        // The loop above sees only expected keys; this one reports those that only the read asset
        // has.
        for (const QString& key : got.keys()) {
            if (!wanted.contains(key))
                compare(asset + key, got[key], {});
        }
    }
    return found;
}

} // namespace pages
