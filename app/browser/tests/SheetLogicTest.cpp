/*
 * Checks how the sheets make up names, and that copying previews keeps to it. The rename rule is
 * plain logic and runs over a table of names without a window, while the copy tests use scratch
 * files and the real panel.
 */
#include "app/browser/sheets/DXCopyPreviewPanel.h"
#include "app/browser/sheets/RenameRule.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/windows/WindowTest.h"

using namespace support;

namespace {

TEST(RenameRule, BuildsTheNamesOfABatch)
{
    using enum RenameRule::Mode;
    using enum RenameRule::NameFormat;
    constexpr auto before = RenameRule::Where::BeforeName;
    // A locale with other date habits, to show that the date in a name keeps its own form.
    QLocale::setDefault(QLocale::German);
    const QDateTime date({2024, 3, 5}, {14, 7, 33});
    // Each case holds a rule, the names before and those after. Replaced text is not searched
    // again, so "banana" becomes "baanaanaa" and "aabb" without "ab" stays "ab". Case counts, so
    // "A" is left alone. When "Clipx" becomes "Clip", the later "Clip" turns into "Clip 2".
    const std::tuple<RenameRule, QStringList, QStringList> cases[] = {
        {{.findText = "a", .replaceWith = "aa"}, {"banana", "A"}, {"baanaanaa", "A"}},
        {{.findText = "ab"}, {"aabb"}, {"ab"}},
        {{.findText = "x"}, {"Clipx", "Take", "Clip"}, {"Clip", "Take", "Clip 2"}},
        {{.mode = AddText, .addText = "x", .where = before}, {"A", "B"}, {"xA", "xB"}},
        {{.mode = Format, .where = before, .nameFormat = Counter, .startNumber = 7}, {"Clip"}, {"00007 Clip"}},
        {{.mode = Format, .nameFormat = Date, .customText = "Day ", .date = date},
         {"A", "B"},
         {"Day 2024-03-05 14.07.33", "Day 2024-03-05 14.07.33 2"}},
    };
    for (const auto& [rule, names, expected] : cases)
        EXPECT_EQ(rule.newNames(names), expected);
}

using PreviewCopy = WindowTest;

TEST_F(PreviewCopy, NamesCopiesAsMoviesAndNeverTakesAName)
{
    const QString folder = paths::parent(makeFile("out/clip.mov"));
    makeFile("out/clip_1.mov");
    // With clip.mov and clip_1.mov in the folder, the next free name is clip_2.mov. A movie
    // extension in front of .mp4 is dropped too, and one that is already right keeps its capitals.
    const std::pair<const char*, const char*> cases[] = {{"clip.mp4", "clip_2.mov"},
                                                         {"a.MP4", "a.mov"},
                                                         {"a.mov.mp4", "a.mov"},
                                                         {"a.mxf.mp4", "a.mov"},
                                                         {"b.MOV", "b.MOV"}};
    for (const auto& [preview, expected] : cases)
        EXPECT_EQ(previewcopy::destinationPath(QString("/previews/") + preview, folder), paths::join(folder, expected));
}

TEST_F(PreviewCopy, AMissingPreviewStopsTheSheetBeforeAnythingIsCopied)
{
    const QString folder = makeFolder("out");
    const QString preview = makeFile("a.mp4", QByteArray(2'000'000, 'x'));
    auto* panel = new DXCopyPreviewPanel;
    panel->begin(nullptr);
    // The first preview exists and only the second is missing, so an empty folder shows that all
    // files are checked before the first is copied.
    panel->startCopy({preview, scratchPath("missing.mp4")}, folder);
    EXPECT_TRUE(presenter.takeAlert().contains("nothing was copied"));
    EXPECT_TRUE(files::list(folder)->isEmpty());

    panel = new DXCopyPreviewPanel;
    bool ended = false;
    panel->begin(nullptr, [&](int code) {
        EXPECT_EQ(code, Sheet::Accepted);
        savePicture(panel, "browser-copy-previews");
        ended = true;
    });
    // The same file twice: the second copy finds a.mov taken by the first and becomes a_1.mov.
    panel->startCopy({preview, preview}, folder);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(*files::list(folder), (QStringList{"a.mov", "a_1.mov"}));
}

} // namespace
