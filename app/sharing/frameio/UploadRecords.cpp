/*
 * Takes a snapshot of a catalog asset as plain values, so that an upload can be listed without
 * going back to its library. It starts from the asset's ID, and each later step fills in fields
 * only when its source has something to give. A missing library, preview, image or category
 * therefore leaves the defaults in place.
 */
#include "app/sharing/frameio/UploadRecords.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXCacheManager.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "metadata-kit/DXMediaInfo.h"

namespace sharing {
namespace {

constexpr QSize kThumbnailSize(160, 90);

template <typename Node>
void setCategory(TVPAsset& copy, const Node& node)
{
    using enum TVPAsset::CategoryType;
    // std::monostate cannot be tested with ! or passed to pathString, so this branch must not be
    // compiled for it.
    if constexpr (!std::is_same_v<Node, std::monostate>) {
        if (!node)
            return;
        copy.categoryPath = DXAssetUtil::pathString(node);
        if constexpr (std::is_same_v<Node, client::ProjectPtr>)
            copy.categoryType = node->isGroup() ? Group : Project;
        else
            copy.categoryType = std::is_same_v<Node, client::LiveFolderPtr> ? LiveFolder : FCPXLibrary;
    }
}

} // namespace

TVPAsset TVPAsset::assetWithTVPAsset(const client::AssetPtr& asset, const QString& previewPath)
{
    TVPAsset copy{.id = asset->id()};
    if (const client::LibraryPtr library = asset->library())
        copy.library = {library->dbName(), library->name(), static_cast<int>(library->libraryType())};
    if (const std::optional<QVariantMap> info = DXMediaInfo::videoInfoWithMediaPath(previewPath)) {
        copy.size = {info->value("video_width").toInt(), info->value("video_height").toInt()};
        copy.format = "H.264";
        copy.duration = info->value("duration").toString();
    }
    // The box limits the longer side: a 1920x1080 image becomes 160x90, a 1000x1000 one 90x90. A
    // null image is skipped, and the thumbnail stays null.
    if (const QImage image = DXCacheManager::sharedManager().imageWithAsset(asset); !image.isNull())
        copy.thumbnail = image.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    std::visit([&copy](const auto& node) { setCategory(copy, node); }, presentation::category(asset));
    return copy;
}

} // namespace sharing
