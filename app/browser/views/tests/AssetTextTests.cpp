#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/views/tests/SamplePages.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/Figures.h"

#include <gtest/gtest.h>

namespace {

client::AssetPtr asset(const QVariantMap& fields)
{
    return samples::item(fields)->asset();
}

TEST(AssetTexts, ARatingIsShortAndOnlyWhatAllShare)
{
    const QList<std::pair<QList<int>, QString>> cases{{{}, ""},    {{0}, ""},   {{1}, "★"},     {{2}, "★★"},
                                                      {{3}, "★3"}, {{5}, "★5"}, {{4, 4}, "★4"}, {{3, 4}, ""}};
    for (const auto& [ratings, text] : cases) {
        client::AssetList assets;
        for (const int rating : ratings)
            assets << asset({{"name", QString::number(assets.size())}, {"rating", rating}});
        EXPECT_EQ(DXAssetUtil::ratingStringFromAssets(assets), text) << testing::PrintToString(ratings);
    }
}

TEST(AssetTexts, TheShortLineKeepsABlankForEachPartThatIsMissing)
{
    const qint64 bytes = 52'000'000;
    const QString size = fileSizeString(bytes);
    const QVariantMap movie{{"duration", "00:00:10.4012"}, {"video_width", 1920}, {"video_height", 1080}};
    QVariantMap withCodec = movie;
    withCodec.insert({{"video_codec", "ProRes"}, {"video_format", "AVC"}});
    QVariantMap formatOnly = movie;
    formatOnly.remove("video_height");
    formatOnly["video_format"] = "AVC";
    const QList<std::pair<QVariantMap, QString>> cases{
        {{{"mediainfo", withCodec}}, size + " ProRes 1920x1080 00:00:10.40"},
        {{{"mediainfo", formatOnly}}, size + " AVC  00:00:10.40"},
        {{{"mediainfo", QVariantMap()}}, size + " MOV  "},
        {{{"type", 1}, {"fileext", "wav"}}, size + " WAV "},
    };
    for (auto [fields, line] : cases) {
        fields.insert({{"name", "clip"}, {"filesize", bytes}});
        EXPECT_EQ(DXAssetUtil::minAssetInfoWithAsset(asset(fields)), line) << qPrintable(line);
    }
}

TEST(AssetTexts, APreviewIsUnknownUntilItHasBeenLookedFor)
{
    const client::AssetPtr clip = asset({{"name", "clip"}});
    EXPECT_EQ(presentation::previewOnline(clip), presentation::Online::Unknown);
    presentation::setPreviewOnline(clip, false);
    EXPECT_EQ(presentation::previewOnline(clip), presentation::Online::No);
    presentation::setPreviewOnline(clip, true);
    EXPECT_EQ(presentation::previewOnline(clip), presentation::Online::Yes);
}

} // namespace
