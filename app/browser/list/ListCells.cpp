/*
 * Works out what one cell says: its text, its icon and its warning colour. listCell is the way in;
 * it formats metadata columns through their property and sends general columns through a switch,
 * with helpers where icon or colour depends on the asset. The model hands out the text, the
 * delegate paints the whole cell, and sorting falls back on the text for many columns. A change of
 * wording here can therefore change the order of a sorted page as well.
 */
#include "app/browser/list/ListCells.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetPainting.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXProject.h"

using client::AssetPtr;
using DXAssetUtil::pathString;

namespace {

ListCell projectCell(const AssetPtr& asset)
{
    const client::ProjectPtr node = presentation::categoryForProject(asset);
    // An asset without a project gets an empty cell, and sorting relies on that empty text to tell
    // it from those that have one.
    return node ? ListCell(pathString(node), node->isGroup() ? "folder2" : "briefcase") : ListCell();
}

ListCell liveFolderCell(const AssetPtr& asset)
{
    const client::LiveFolderPtr node = presentation::categoryForLiveFolder(asset);
    return node ? ListCell(pathString(node), "folder-symlink") : ListCell();
}

ListCell fcpxLibraryCell(const AssetPtr& asset)
{
    // The innermost place wins: clip, then event, then library. In the reverse order, an asset
    // that has both a library and a clip would show just the library's path.
    if (const client::FCPXMulticamPtr clip = asset->fcpxMulticam())
        return {pathString(clip),
                clip->multicamType() == client::MulticamType::SyncClip ? "link-45deg" : "camera-reels"};
    if (const client::FCPXEventPtr event = asset->fcpxEvent())
        return {pathString(event), "star"};
    if (const client::FCPXLibraryPtr library = asset->fcpxLibrary())
        return {pathString(library), "grid"};
    return {};
}

ListCell importStatusCell(const DXThumbnailItem& item)
{
    const views::Duplication duplication = views::duplicationOf(item);
    ListCell cell = DXAssetUtil::stringFromImportStatus(item.asset()->importStatus());
    // Progress replaces the status text only while a duplication is working. It is scaled to a
    // percentage, so 0.25 is shown as 25.
    if (duplication == views::Duplication::Working)
        cell.text = LocalizedString("meta.importstatus.working.progress", views::duplicationProgress(item) * 100);
    // Each state other than None gets the warning colour, including those that keep the plain
    // status text.
    if (duplication != views::Duplication::None)
        cell.color = look::colors().warning;
    return cell;
}

ListCell onlineCell(const AssetPtr& asset)
{
    // Only a definite No counts as offline. Otherwise the colour stays invalid, and the delegate
    // then lights the lamp in the success colour.
    const bool isOffline = presentation::online(asset) == presentation::Online::No;
    return {presentation::onlineString(asset), {}, isOffline ? look::colors().danger : QColor()};
}

} // namespace

ListCell listCell(const DXThumbnailItem& item, const DXColumnItem& column)
{
    const AssetPtr& asset = item.asset();
    // Tested first because the switch below dereferences general, which must be set when there is
    // no metadata property. simplified() turns line breaks and runs of blanks into single spaces,
    // so that a value fits the one-line row.
    if (column.metaProperty)
        return column.metaProperty->metaStringFromValue(asset->metaValue(column.metaProperty->keyPath)).simplified();

    using enum GeneralColumn;
    switch (*column.general) {
    case Type:
        return {{}, presentation::typeIcon(asset)};
    case Name:
        return asset->name();
    case Extension:
        // The delegate draws this column from the asset itself; the text still serves tooltips,
        // width hints and sorting.
        return asset->fileExtension().toUpper();
    case Project:
        return projectCell(asset);
    case LiveFolder:
        return liveFolderCell(asset);
    case FCPXLibrary:
        return fcpxLibraryCell(asset);
    case FrameIO:
        return {{}, DXAssetUtil::frameioIconFromAssets({asset})};
    case ImportType:
        return DXAssetUtil::stringFromImportType(asset->importType());
    case ImportStatus:
        return importStatusCell(item);
    case Description:
        return filetypes::description(asset->fileExtension().toLower());
    case MediaInfo:
        return DXAssetUtil::mediaInfoFromAsset(asset);
    case Duration:
        return DXAssetUtil::durationFromAsset(asset);
    case FileSize:
        return fileSizeString(asset->fileSize());
    case Tags:
        return asset->tags().join(',');
    case CreateDate:
        return absoluteStringFromDate(asset->createDate());
    case ImportDate:
        return absoluteStringFromDate(asset->importDate());
    case ImportDiskLabel:
        return asset->importDiskLabel();
    case Online:
        return onlineCell(asset);
    // These are drawn from the asset, so their cells stay empty. As the switch has no default, a
    // compiler can warn when a new column is not handled.
    case Rating:
    case Flag:
    case Color:
        break;
    }
    return {};
}
