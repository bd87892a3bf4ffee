/*
 * Checks the short texts and icon names that views derive from an asset's fields. Most cases are
 * tables: a row holds the input and the exact expected result, and a loop builds sample assets
 * from the fields and compares. Icons are also rendered, so that a name without a picture is
 * noticed. The last test covers the state that tells whether an asset's preview has been found.
 */
#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/views/tests/SamplePages.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/Figures.h"
#include "controls/Look.h"

#include <gtest/gtest.h>

namespace {

client::AssetPtr asset(const QVariantMap& fields)
{
    return samples::item(fields)->asset();
}

TEST(AssetTexts, ARatingIsShortAndOnlyWhatAllShare)
{
    // One and two stars are spelled out, while from three on a single star is followed by the
    // number. No assets, a rating of zero and differing ratings such as 3 and 4 all give an empty
    // text.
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
    // The parts are joined by single blanks even when one is empty. Without a height there is no
    // frame size, so two blanks stand between `AVC` and the duration. The codec is preferred to
    // the format, the file extension stands in for both, and `10.4012` seconds are cut to `10.40`.
    // Sound has no place for a frame size, so its line ends in one blank only.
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
    // The pair is copied, not referenced, because the loop adds the common fields to it.
    for (auto [fields, line] : cases) {
        fields.insert({{"name", "clip"}, {"filesize", bytes}});
        EXPECT_EQ(DXAssetUtil::minAssetInfoWithAsset(asset(fields)), line) << qPrintable(line);
    }
}

TEST(AssetTexts, ATypeIconShowsWhereItsAssetComesFrom)
{
    const auto badged = look::badgedIconName;
    const QString live = "folder-symlink";
    const QString editor = "collection-play";
    QImage blank(32, 32, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    struct Case {
        int type;
        QString general, liveFolder, fcpxLibrary;
    };
    // The last two numbers, -1 and 7, stand for types outside the known range. They get the
    // general collection icon, also for an FCPX library, but a badged film in a live folder.
    const QList<Case> cases{
        {0, "film", badged("film", live), badged("film", editor)},
        {1, "music-note-beamed", badged("music-note-beamed", live), badged("music-note-beamed", editor)},
        {2, "image", badged("image", live), badged("image", editor)},
        {3, "file-earmark-text", badged("file-earmark-text", live), badged("file-earmark-text", editor)},
        {4, "file-earmark", badged("file-earmark", live), badged("file-earmark", editor)},
        {-1, "collection", badged("film", live), "collection"},
        {7, "collection", badged("film", live), "collection"},
    };
    for (const auto& [number, general, liveFolder, fcpxLibrary] : cases) {
        const auto type = static_cast<MediaType>(number);
        EXPECT_EQ(DXAssetUtil::typeIconGeneralWithType(type), general) << number;
        EXPECT_EQ(DXAssetUtil::typeIconFromAssetType(type), general) << number;
        EXPECT_EQ(DXAssetUtil::typeIconLiveFolderWithType(type), liveFolder) << number;
        EXPECT_EQ(DXAssetUtil::typeIconFCPXLibraryWithType(type), fcpxLibrary) << number;
        // An asset of both places counts as the live folder's.
        for (const auto& [isLiveFolder, isFCPXLibrary, icon] : {std::tuple(false, false, general),
                                                                {true, false, liveFolder},
                                                                {false, true, fcpxLibrary},
                                                                {true, true, liveFolder}}) {
            const client::AssetPtr clip = asset(
                {{"name", "clip"}, {"type", number}, {"islivefolder", isLiveFolder}, {"isfcpxlibrary", isFCPXLibrary}});
            EXPECT_EQ(DXAssetUtil::typeIconFromAsset(clip), icon) << number << isLiveFolder << isFCPXLibrary;
            // A row with small marks shows the badge as a mark of its own.
            EXPECT_EQ(badged(presentation::typeIcon(clip), presentation::sourceIcon(clip)), icon);
        }
        // Comparing with a transparent image of the same size and format reveals an icon name for
        // which nothing is drawn.
        for (const QString& icon : {general, liveFolder, fcpxLibrary})
            EXPECT_NE(look::iconImage(icon, Qt::white, 32), blank) << qPrintable(icon) << " is drawn";
    }
    // The names differing isn't enough: the badge must change the picture, and the two badges must
    // be told apart at this size.
    const QImage plain = look::iconImage("film", Qt::white, 32);
    EXPECT_NE(look::iconImage(badged("film", live), Qt::white, 32), plain);
    EXPECT_NE(look::iconImage(badged("film", live), Qt::white, 32),
              look::iconImage(badged("film", editor), Qt::white, 32));
}

// There are three states, so that a preview that hasn't been looked for isn't reported as missing.
// The answer is kept for the asset and a later one replaces it, as No becomes Yes here.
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
