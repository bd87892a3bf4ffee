/*
 * Checks that the shared thumbnail cache obeys two limits, one on memory and one on the number of
 * pictures. Large pictures reach the first limit and tiny ones the second, each batch being
 * written in order and then read back.
 */
#include "app/Utils/DXCacheManager.h"

#include "catalog-client/core/DXAsset.h"
#include "tests/support/TestSupport.h"

namespace {

client::AssetList assetsNumbered(int first, int count)
{
    client::AssetList assets;
    for (int number = first; number < first + count; ++number)
        assets << client::DXAsset::assetWithDictionary({{"_id", QString::number(number)}, {"name", "Clip"}});
    return assets;
}

TEST(ThumbnailCache, KeepsTheLatestWithinItsMemoryAndNumber)
{
    DXCacheManager& cache = DXCacheManager::sharedManager();
    const auto fill = [&](const client::AssetList& assets, QSize size) {
        for (int index = 0; index < assets.size(); ++index) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(index % 360, 200, 200));
            cache.setCachedMediaImage(picture, assets[index]);
        }
    };
    // A missing picture comes back null and adds nothing to either sum.
    const auto kept = [&](const client::AssetList& assets) {
        qint64 bytes = 0;
        int count = 0;
        for (const client::AssetPtr& asset : assets) {
            const QImage image = cache.cachedMediaImageWithAsset(asset);
            bytes += image.sizeInBytes();
            count += !image.isNull();
        }
        return std::pair(count, bytes);
    };

    // Movies' thumbnails are 300 high: a thousand of them would take over 600 MB.
    const client::AssetList movies = assetsNumbered(0, 1000);
    // Each picture takes 533 x 300 x 4 = 639,600 bytes, so about 209 fit in 128 MB; 150 leaves
    // some slack.
    fill(movies, {533, 300});
    const auto [movieCount, movieBytes] = kept(movies);
    EXPECT_LE(movieBytes, 128 << 20);
    EXPECT_GT(movieCount, 150);
    EXPECT_FALSE(cache.cachedMediaImageWithAsset(movies.back()).isNull());
    EXPECT_TRUE(cache.cachedMediaImageWithAsset(movies.front()).isNull());

    // Small pictures are still kept up to a thousand.
    const client::AssetList icons = assetsNumbered(1000, 1100);
    fill(icons, {16, 9});
    EXPECT_EQ(kept(icons).first, 1000);
    EXPECT_FALSE(cache.cachedMediaImageWithAsset(icons.back()).isNull());
}

} // namespace
