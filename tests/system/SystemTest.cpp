#include "app/Sidebar/SidebarSearchFields.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/import/sheets/DXImportErrorPanel.h"
#include "app/import/sheets/DXImportOptionPanel.h"
#include "app/import/tests/ImportFixture.h"
#include "app/metadata/DXInspectorViewController.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "catalog-client/core/DXAnnotation.h"
#include "controls/DXSlateSearchField.h"
#include "controls/DXSlateTokenField.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QTest>

#include <csignal>

namespace {

/// The features together, as an editor uses them.
class System : public ImportFixture {
protected:
    /// Copies a folder's files into the project, through the import sheet.
    void beginImport(const QString& folder)
    {
        DXCorvixAction::importOptionActionWithURLs({folder},
                                                   DXAppData::sharedData().currentLibrary()->projects().first());
        auto* sheet = waitForWindow<DXImportOptionPanel>();
        ASSERT_TRUE(waitUntil([&] { return findControl<QCheckBox>(sheet, LocalizedString("import.video")); }));
        click(sheet, "Import");
    }

    /// Waits for the end of the import, and closes any list of failures. Gives what the user was told.
    QString endOfImport()
    {
        const auto hasEnded = [&] {
            for (QWidget* shown : visibleWindows()) {
                if (auto* failures = dynamic_cast<DXImportErrorPanel*>(shown))
                    failures->reject();
            }
            return !presenter.alerts.isEmpty() && !Sheet::isAttachedTo(&window());
        };
        EXPECT_TRUE(waitUntil(hasEnded, 120s));
        QStringList told;
        while (!presenter.alerts.isEmpty())
            told.append(presenter.takeAlert());
        return told.join('\n');
    }

    static bool pageLists(qsizetype count)
    {
        const DXSearchCache& search = DXSearchCache::sharedCache();
        return waitUntil([&] {
            return !search.isSearching() && search.searchResult() && search.searchResult()->items().size() == count;
        });
    }
};

/// A program that runs in this test's home, and so was started by it; 0 while there is none.
int ownProcess(const QString& program)
{
    const QByteArray mark = "TROVANE_HOME=" + qgetenv("TROVANE_HOME") + '\0';
    for (const processes::Entry& process : processes::named(program)) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(process.id));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(mark))
            return process.id;
    }
    return 0;
}

class KilledDuringAnImport : public System, public testing::WithParamInterface<const char*> {};

} // namespace

TEST_F(System, AShootIsImportedFoundMarkedExportedAndStillThereAfterARestart)
{
    testmedia::makeClip("shoot/Harbour.mov");
    testmedia::makeClip("shoot/day 2/Ridge.mp4");
    testmedia::makeSound("shoot/Room tone.wav");
    testmedia::makeStill("shoot/Slate.png");
    beginImport(scratchPath("shoot"));
    EXPECT_THAT(endOfImport().toStdString(), testing::StartsWith("4 items were imported"));
    listAssetsByName(4);

    auto* searchField = window().findChild<SidebarSearchFields*>()->currentField();
    QTest::keyClicks(searchField, "Harb");
    QTest::keyClick(searchField, Qt::Key_Return);
    ASSERT_TRUE(pageLists(1));

    runCommand(CommandId::ViewPlay);
    DXPlayViewController& playView = *app().find<DXPlayViewController>();
    playView.selectRow(0);
    ASSERT_TRUE(waitUntil([&] { return playView.editableAnnotation(); }));
    QTest::keyClick(&playView.selectedPlayer()->playerView(), Qt::Key_M);

    runCommand(CommandId::InspectorInfo);
    auto* tags = findControl<DXSlateTokenField>(app().find<DXInspectorViewController>());
    ASSERT_TRUE(tags);
    QTest::keyClicks(tags->editor(), "golden");
    QTest::keyClick(tags->editor(), Qt::Key_Return);

    const auto isStored = [] {
        const AssetPtr harbour = assets().first();
        const auto marks = DXSearchManager::sharedManager().searchAnnotationInAsset(harbour, harbour->library());
        return harbour->tags() == QStringList{"golden"} && marks && marks->annotations.size() == 1;
    };
    ASSERT_TRUE(waitUntil(isStored));

    const QString exported = scratchPath("out.fcpxml");
    presenter.willChoose({exported});
    runCommand(CommandId::ExportFCPXML);
    ASSERT_TRUE(waitUntil([&] { return files::exists(exported); }));
    EXPECT_EQ(run("xmllint", {"--xpath", "count(//asset-clip[@name='Harbour']/marker)", exported}).trimmed(), "1");

    quit();
    start();
    ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }));
    ASSERT_THAT(assetNames(), ElementsAre("Harbour", "Ridge", "Room tone", "Slate"));
    EXPECT_TRUE(isStored());
}

TEST_P(KilledDuringAnImport, LosesNothingAndTheNextImportWorks)
{
    constexpr int kClips = 30;
    const QByteArray clip = contentOf(testmedia::makeClip("clip.mov"));
    for (int number = 0; number < kClips; ++number)
        makeFile(QString("shoot/Take %1.mov").arg(number), clip);

    beginImport(scratchPath("shoot"));
    int victim = 0;
    ASSERT_TRUE(waitUntil([&] { return masters().size() > 2 && (victim = ownProcess(GetParam())); }));
    ::kill(victim, SIGKILL);
    const QString told = endOfImport();

    const LibraryPtr library = catalog().library();
    ASSERT_TRUE(waitUntil(
        [&] { return bool(DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate(), 0, 1)); },
        60s));
    const AssetList arrived = assets();
    if (arrived.size() < kClips)
        EXPECT_THAT(told.toStdString(), testing::HasSubstr("could not be imported"));
    for (const AssetPtr& asset : arrived)
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == clip) << qPrintable(asset->name());
    EXPECT_EQ(files::list(scratchPath("shoot"))->size(), kClips);

    settle();
    presenter.alerts.clear();
    beginImport(paths::parent(makeFile("later/Pickup.mov", clip)));
    endOfImport();
    EXPECT_EQ(assets().size(), arrived.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Each, KilledDuringAnImport,
                         testing::Values("CorvixCatalogService", "CorvixDocumentServer", "FileCopyWorker",
                                         "JobEngineWorker"),
                         [](const auto& program) { return program.param; });
