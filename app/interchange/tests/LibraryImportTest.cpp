/*
 * Exercises the import of an editor's library into the catalog, from a dropped, opened or chosen
 * FCPXML document up to the assets, tags and annotations that result. The fixture builds documents
 * around a few fixed media, and most helpers follow the same path: start the import, wait until
 * the panel has analysed the document, confirm, and wait until the panel is gone. Results are read
 * back by fresh searches, so they show what was stored and not what the panel held. The last test
 * covers a drop on a live folder, which saves the document as a file there instead.
 */
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/interchange/FCPXInfoPopup.h"
#include "app/interchange/formats/Xml.h"
#include "app/interchange/library-import/DXImportFCPXLibraryPanel.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateOutlineView.h"
#include "platform/Files.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

#include <QTest>

using namespace client;
using namespace interchange;
using namespace support;
using testing::ElementsAre;

namespace {

// At 25 frames a second the rating at 1s becomes frame 25. The keyword covers the whole clip and
// names two tags, "sun" and "sea", but stays one annotation.
const QString kPlainClip = R"(<asset-clip name="Beach" ref="r1" duration="2s">
    <keyword start="0s" duration="2s" value="sun, sea"/><rating start="1s" duration="1s" value="reject"/></asset-clip>)";
// The marker lies at 6/5s, which is frame 30 of the multicam. Angle "A" starts at 0s and keeps 30;
// angle "B" starts at 1s, so there it falls on 30 - 25 = 5. The tests expect the keyword "all" on
// neither angle.
const QString kMulticam = R"(<mc-clip ref="m1" name="Interview" duration="3s">
    <marker start="6/5s" duration="1/25s" value="Laugh"/><keyword start="0s" duration="3s" value="all"/></mc-clip>)";

class LibraryImporting : public AppTest {
protected:
    void SetUp() override
    {
        // Fifty frames make 2 seconds, the duration that the document states for each asset. No
        // file is made for "r4", which is what makes it offline.
        const QByteArray clip = contentOf(testmedia::makeClip("clip.mov", {.frames = 50}));
        for (const char* name : {"media/r1.mov", "media/r2.mov", "media/r3.mov"})
            makeFile(name, clip);
        startWithLibrary();
    }

    /// A library of one event. The medium "r4" is offline.
    static QByteArray document(const QString& clips, const QString& bundlePath = "Show.fcpbundle",
                               const QString& libraryID = "LIB")
    {
        // Each call also creates the bundle on disk. The library's identity comes from "libraryID"
        // in its settings and not from its path, so a test can move a library by passing another
        // path with the same ID, or copy it by passing another ID.
        const QString bundle = makeFolder(bundlePath);
        required(plist::write(bundle + "/Settings.plist", QVariantMap{{"libraryID", libraryID}}));
        QString assets;
        for (const QString id : {"r1", "r2", "r3", "r4"}) {
            assets += QString(R"(<asset id="%1" name="%1" uid="U%1" start="0s" duration="2s" src="%2"/>)")
                          .arg(id, xml::urlOfPath(scratchPath("media/" + id + ".mov")));
        }
        // All three texts go into one arg() call, which fills the places in a single pass. With
        // chained calls, a percent sign in an already inserted URL could be taken for a place to
        // fill.
        return QString(R"(<fcpxml version="1.6"><resources>%1<media id="m1" name="Interview" uid="a+b/c"><multicam>
            <mc-angle name="A" angleID="A"><asset-clip ref="r2" offset="0s" duration="2s"/></mc-angle>
            <mc-angle name="B" angleID="B"><asset-clip ref="r3" offset="1s" duration="2s"/></mc-angle>
            </multicam></media></resources>
            <library location="%2"><event name="Day 1" uid="E1">%3</event></library></fcpxml>)")
            .arg(assets, xml::urlOfPath(bundle), clips)
            .toUtf8();
    }

    static std::unique_ptr<QMimeData> dragOf(const QByteArray& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(pasteboard::kFCPXML, text);
        return data;
    }

    static Sheet* readyPanel()
    {
        Sheet* panel = waitForWindow<DXImportFCPXLibraryPanel>();
        // The Import button stays disabled until the panel is ready, so waiting for it keeps tests
        // from reading rows or labels too early.
        EXPECT_TRUE(waitUntil([&] { return findControl<QPushButton>(panel, "Import")->isEnabled(); }));
        return panel;
    }

    // Taking a QPointer lets the raw pointer that callers pass turn null when the panel is
    // destroyed, and the end of the import is recognised by that.
    static void confirm(QPointer<Sheet> panel)
    {
        click(panel, "Import");
        ASSERT_TRUE(waitUntil([&] { return !panel; }));
    }

    static void importDocument(const QByteArray& text, bool replace = false)
    {
        EXPECT_TRUE(sidebar::dragFCPXXMLInFCPXLibraries(*dragOf(text)));
        Sheet* panel = readyPanel();
        // The check box exists only when the library is already in the catalog, so a test may ask
        // to replace only after an earlier import of the same library.
        if (replace)
            findControl<QCheckBox>(panel)->setChecked(true);
        confirm(panel);
    }

    // A multimap, because a copied library brings assets with the same names. Its keys come
    // sorted, so tests can compare them without regard to the order of the search. The search
    // stops at 100 assets.
    QMultiMap<QString, AssetPtr> assetsByName() const
    {
        QMultiMap<QString, AssetPtr> assets;
        const auto& searches = DXSearchManager::sharedManager();
        for (const AssetPtr& asset : required(searches.searchAssetWithLibrary(library(), Predicate(), 0, 100)).result)
            assets.insert(asset->name(), asset);
        return assets;
    }

    // Gives each annotation as type, "r" for a reject, comment and start frame, so "2r reject@25"
    // is a rejecting rating at frame 25. The lines are sorted, which makes the order of the search
    // irrelevant. The name has to belong to an existing asset, ideally to one only.
    QStringList annotationsOf(const QString& name) const
    {
        QStringList lines;
        const auto found =
            DXSearchManager::sharedManager().searchAnnotationInAsset(assetsByName().value(name), library());
        for (const AnnotationPtr& item : found->annotations)
            lines << QString("%1%2 %3@%4")
                         .arg(int(item->markerType))
                         .arg(item->isReject ? "r" : "")
                         .arg(item->comment)
                         .arg(item->startFrame);
        lines.sort();
        return lines;
    }

    LibraryPtr library() const { return catalog().library(); }
};

} // namespace

TEST_F(LibraryImporting, ImportsOnceAndRemovalLeavesTheMedia)
{
    const QByteArray text = document(kPlainClip + kMulticam);
    app().openFiles({makeFile("Show.fcpxml", text)});
    Sheet* panel = readyPanel();
    // The library is new to the catalog, so there is nothing to replace and the panel doesn't
    // offer it.
    EXPECT_FALSE(findControl<QCheckBox>(panel));
    confirm(panel);

    const auto assets = assetsByName();
    // The plain clip gives its own name to its asset, while the two angles are named after their
    // media, "r2" and "r3".
    ASSERT_THAT(assets.keys(), ElementsAre("Beach", "r2", "r3"));
    EXPECT_THAT(assets.value("Beach")->tags(), ElementsAre("sun", "sea"));
    EXPECT_THAT(annotationsOf("Beach"), ElementsAre("1 sun, sea@0", "2r reject@25"));
    EXPECT_THAT(annotationsOf("r2"), ElementsAre("0 Laugh@30"));
    EXPECT_THAT(annotationsOf("r3"), ElementsAre("0 Laugh@5"));
    ASSERT_TRUE(assets.value("r3")->fcpxMulticam());
    EXPECT_EQ(assets.value("r3")->fcpxMulticam()->name(), "Interview");

    // The second import of the same document finds every clip known. It adds nothing, and that is
    // no reason for an alert.
    importDocument(text);
    EXPECT_EQ(assetsByName().size(), 3);
    EXPECT_TRUE(presenter.alerts.isEmpty());

    const FCPXLibraryPtr node = library()->fcpxLibraryWithID("LIB");
    sidebar::showFCPXLibraryInfo(node, &window(), QRect(100, 200, 10, 10));
    // Both labels must share a parent, so that a matching text elsewhere in the window can't
    // satisfy the wait.
    ASSERT_TRUE(waitUntil([&] {
        const QLabel* state = findControl<QLabel>(&window(), "Online");
        return state && findControl<QLabel>(state->parentWidget(), "3 items");
    }));
    savePicture(&window(), "interchange-library-info");
    EXPECT_TRUE(FCPXInfoPopup::close());

    // Once it is also in the project, "r2" has a reason to outlive the library, while "Beach" and
    // "r3" have none.
    ASSERT_OK(AssetOperations(library()).moveAssets({assets.value("r2")}, catalog().project()));
    // Video is switched off in the shared search types before the removal. Emptying the library
    // must still find its video assets, or it would leave "Beach" and "r3" behind.
    DXSearchManager::sharedManager().setSearchAssetTypes({{"video", false}, {"audio", true}});
    // An empty optional means that the callback has not come yet, which a plain bool couldn't tell
    // from a failed removal.
    std::optional<bool> emptied;
    sidebar::emptyFCPXItem(node, true, [&](bool outcome) { emptied = outcome; });
    ASSERT_TRUE(waitUntil([&] { return emptied.has_value(); }));
    EXPECT_TRUE(*emptied);
    ASSERT_THAT(assetsByName().keys(), ElementsAre("r2"));
    // The kept asset loses its tie to the library, and all three media files stay on disk,
    // including those of the removed assets.
    EXPECT_FALSE(assetsByName().first()->isFCPXLibrary());
    EXPECT_EQ(files::list(scratchPath("media"))->size(), 3);
}

TEST_F(LibraryImporting, ALaterImportFollowsTheLibraryAndReplacesOnlyWhenAsked)
{
    const QString syncClip = R"(<sync-clip name="Take" duration="2s"><asset-clip name="Camera" ref="r2">%1</asset-clip>
        </sync-clip>)";
    importDocument(document(kPlainClip + syncClip.arg("")));

    // Two clips named "Shore" use the same file as "Beach". Both carry a keyword over the same
    // range, so the test can see how two clips merge into one asset.
    const QString recut = R"(<asset-clip name="Shore" ref="r1" duration="2s">
        <keyword start="0s" duration="2s" value="first"/><marker start="1s" duration="1/25s" value="M"/></asset-clip>
        <asset-clip name="Shore" ref="r1" duration="2s"><keyword start="0s" duration="2s" value="second"/></asset-clip>)";
    const QByteArray changed = document(recut + syncClip.arg(R"(<asset-clip name="Recorder" ref="r3" duration="2s"/>)"),
                                        "moved/Show.fcpbundle");
    importDocument(changed);
    // Without the check box, known clips stay as they are: the file "r1" is still "Beach" although
    // the document now calls it "Shore". Only "Recorder" is new.
    ASSERT_THAT(assetsByName().keys(), ElementsAre("Beach", "Camera", "Recorder"));
    // The library keeps its ID, so the same entry takes the new path even when no clip is
    // replaced.
    EXPECT_EQ(library()->fcpxLibraryWithID("LIB")->path(), scratchPath("moved/Show.fcpbundle"));

    importDocument(changed, true);
    const auto assets = assetsByName();
    ASSERT_THAT(assets.keys(), ElementsAre("Camera", "Recorder", "Shore"));
    // Of the two keywords at frame 0 only the later, "second", stays as an annotation, and the
    // marker of the first clip survives beside it. The tags gather both words; the superset check
    // allows for others.
    EXPECT_THAT(annotationsOf("Shore"), ElementsAre("0 M@25", "1 second@0"));
    EXPECT_THAT(assets.value("Shore")->tags(), testing::IsSupersetOf({"first", "second"}));
    // Three imports of the same sync clip leave one group, not three. Comparing pointers shows
    // that both assets share that very object.
    const QList<FCPXMulticamPtr> syncClips = library()->fcpxEventWithID("E1")->multicamItems();
    ASSERT_EQ(syncClips.size(), 1);
    EXPECT_EQ(assets.value("Camera")->fcpxMulticam(), syncClips.first());
    EXPECT_EQ(assets.value("Recorder")->fcpxMulticam(), syncClips.first());
}

TEST_F(LibraryImporting, RatingsAndWholeClipKeywordsGoBackToTheEditorAsTheyCame)
{
    // The replacement works on a copy, since the clip text is a shared constant. It adds a
    // favorite with a name next to the reject without one.
    importDocument(
        document(QString(kPlainClip)
                     .replace("</asset-clip>",
                              R"(<rating start="0s" duration="1s" value="favorite" name="Opening"/></asset-clip>)")));
    const AssetPtr beach = assetsByName().value("Beach");
    ASSERT_TRUE(beach);
    // A rating's name becomes its comment, as with "Opening"; the reject has no name and shows
    // "reject" instead.
    EXPECT_THAT(annotationsOf("Beach"), ElementsAre("1 sun, sea@0", "2 Opening@0", "2r reject@25"));

    const QString path = scratchPath("Beach.fcpxml");
    presenter.willChoose({path});
    content::handOff(content::HandOff::ExportFCPXML, {beach}, false);
    ASSERT_TRUE(waitUntil([&] { return files::exists(path); }));
    pugi::xml_document exported;
    ASSERT_OK(xml::parse(exported, contentOf(path)));
    // Yields the value of the attribute that each XPath match points at, sorted, so the order of
    // elements in the export doesn't matter.
    const auto all = [&](const char* expression) {
        QStringList found;
        for (const pugi::xpath_node& node : exported.select_nodes(expression))
            found << QString::fromUtf8(node.attribute().value());
        found.sort();
        return found;
    };
    // Exactly one keyword comes back, in its original form. Writing the tags "sun" and "sea" as
    // keywords of their own would add values and fail here.
    EXPECT_THAT(all("//asset-clip/keyword/@value"), ElementsAre("sun, sea"));
    // The reject lasts 25 frames of 1000/25000s each, so 1 second is written as 25000/25000s.
    EXPECT_THAT(all("//asset-clip/rating[@value='reject']/@duration"), ElementsAre("25000/25000s"));
    EXPECT_THAT(all("//asset-clip/rating[@value='favorite']/@name"), ElementsAre("Opening"));
}

TEST_F(LibraryImporting, AnAngleTakesNoTagFromAPlainClipOfItsFile)
{
    // The plain clip comes first, and tags the file that the angle "A" shares with it.
    const QString plainClip = R"(<asset-clip name="Wide" ref="r2" duration="2s">
        <keyword start="0s" duration="2s" value="wide shot"/></asset-clip>)";
    importDocument(document(plainClip + kMulticam));

    const auto assets = assetsByName();
    // "Wide" and "r2" are two assets over one file: a plain clip and an angle don't merge even
    // when they share their medium.
    ASSERT_THAT(assets.keys(), ElementsAre("Wide", "r2", "r3"));
    EXPECT_THAT(assets.value("Wide")->tags(), ElementsAre("wide shot"));
    EXPECT_THAT(assets.value("r2")->tags(), testing::IsEmpty());
    EXPECT_THAT(annotationsOf("r2"), ElementsAre("0 Laugh@30"));
}

TEST_F(LibraryImporting, SaysWhenEveryClipLiesInAProject)
{
    const QByteArray text =
        document(R"(<project name="Cut"><sequence><spine><asset-clip name="Beach" ref="r1" duration="2s"/>
        </spine></sequence></project>)");
    EXPECT_TRUE(sidebar::dragFCPXXMLInFCPXLibraries(*dragOf(text)));
    Sheet* panel = readyPanel();
    // The panel must explain why it lists no clip, as the only one lies inside a project's
    // sequence. Import still works, and it records the library without assets.
    EXPECT_TRUE(findControl<QLabel>(panel, LocalizedString("fcpxlibrary.import.desc.projects.only", "Show")));
    savePicture(panel, "interchange-import-projects-only");
    confirm(panel);
    EXPECT_TRUE(library()->fcpxLibraryWithID("LIB"));
    EXPECT_TRUE(assetsByName().isEmpty());
}

TEST_F(LibraryImporting, SaysWhatItWillAddAndWhatItLeavesOut)
{
    const QString clips = kPlainClip + kMulticam;
    importDocument(document(clips));
    // Three things are refused here: the marker before the clip, the marker whose start is no
    // number, and the clip "Bad" with a zero denominator. "Lost take" itself is accepted, although
    // its medium is offline and both its markers are dropped.
    const QString unreadable = R"(<asset-clip name="Lost take" ref="r4"><marker start="-1s" duration="1/25s"
        value="before the clip"/><marker start="abc" duration="1/25s" value="no digits"/></asset-clip>
        <asset-clip name="Bad" ref="r1" start="1/0s"/>)";
    // In the second case the known "Beach", "r2" and "r3" join the new "Lost take", hence 1 of 4.
    // In the last case there is nothing to import: a title, a compound clip and an empty project.
    const struct {
        QByteArray text;
        QString description;
        QString problem;
        const char* picture = nullptr;
    } cases[] = {
        {document(clips), LocalizedString("fcpxlibrary.import.desc.all.known", "Show")},
        {document(clips + unreadable), LocalizedString("fcpxlibrary.import.desc.some.known", "Show", 1, 4),
         LocalizedString("fcpxlibrary.import.refused.many", 3), "interchange-import-left-out"},
        {document(R"(<title name="Caption" ref="r9" duration="2s"/><ref-clip name="Compound" ref="r8" duration="2s"/>
             <project name="Empty"><sequence><spine/></sequence></project>)"),
         LocalizedString("fcpxlibrary.import.desc.events.only", "Show"),
         {},
         "interchange-import-events-only"},
    };
    for (const auto& [text, description, problem, picture] : cases) {
        EXPECT_TRUE(sidebar::dragFCPXXMLInFCPXLibraries(*dragOf(text)));
        const QPointer<Sheet> panel = readyPanel();
        EXPECT_TRUE(findControl<QLabel>(panel, description)) << qPrintable(description);
        if (!problem.isEmpty())
            EXPECT_TRUE(findControl<QLabel>(panel, problem)) << qPrintable(problem);
        if (picture)
            savePicture(panel, picture);
        // Cancelling keeps the cases independent. If one of them imported its clips, the next
        // descriptions and the count of 6 at the end would be wrong.
        click(panel, "Cancel");
        ASSERT_TRUE(waitUntil([&] { return !panel; }));
    }

    // A copy of the library keeps the identifiers of its events, and its clips are still new to the catalog.
    importDocument(document(clips, "Copy.fcpbundle", "COPY"));
    const auto assets = assetsByName();
    // Three assets belong to "LIB" and three of the same names to "COPY", although the files, the
    // clips and the event's "uid" are identical.
    EXPECT_EQ(assets.size(), 6);
    EXPECT_EQ(std::ranges::count_if(assets, [](const AssetPtr& asset) { return asset->fcpxLibrary()->id() == "COPY"; }),
              3);
}

TEST_F(LibraryImporting, ShowsTheClipsAndGoesOnPastAnOfflineOne)
{
    // An empty import first makes the library known. The observer is attached after it, so only
    // the second import is counted.
    importDocument(document({}));
    int completions = 0;
    NOTI_FCPX_IMPORT_COMPLETED.observe(&window(), [&] { ++completions; });
    presenter.willChoose(
        {makeFile("Show.fcpxml", document(R"(<asset-clip name="Lost take" ref="r4"/>)" + kPlainClip + kMulticam))});
    runCommand(CommandId::ImportFCPXLibrary);
    Sheet* panel = readyPanel();
    auto* table = findControl<DXSlateTableView>(panel);
    // The offline clip, "Beach" and the two angles of the multicam make four rows, in the order of
    // the document, so row 1 is "Beach" and the space bar previews "r1.mov".
    EXPECT_EQ(table->model()->rowCount(), 4);
    table->setCurrentIndex(table->model()->index(1, 0));
    savePicture(panel, "interchange-import");
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(waitForWindow<QuickLookPanel>()->windowTitle(), "r1.mov");

    auto* tree = findControl<DXSlateOutlineView>(panel, "Events");
    // Two rows further down, the outline narrows the table from four rows to two, as many as the
    // multicam has angles.
    tree->setCurrentIndex(tree->indexBelow(tree->indexBelow(tree->currentIndex())));
    EXPECT_EQ(table->model()->rowCount(), 2);

    // What the table shows doesn't limit the import: "Beach" comes in too. Only the offline clip
    // fails, 1 of 4, and completion is still announced once.
    confirm(panel);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("fcpxlibrary.message.import.partial", 1, 4));
    EXPECT_EQ(assetsByName().size(), 3);
    EXPECT_EQ(completions, 1);
}

TEST_F(LibraryImporting, ABadDocumentOrAFailedSearchChangesNothing)
{
    const QByteArray text = document(kPlainClip);
    // The first text is cut off and so no longer well formed. The second is well formed but
    // declares an entity, and is turned away with the same message. The third parses, but with its
    // event element renamed there is nothing to analyse.
    const std::pair<QByteArray, QString> cases[] = {
        {text.chopped(20), "fcpxlibrary.message.not.found.library"},
        {R"(<!DOCTYPE fcpxml [<!ENTITY a "aaaa">]>)" + text, "fcpxlibrary.message.not.found.library"},
        {QByteArray(text).replace("event", "other"), "fcpxlibrary.message.analyze.error"}};
    for (const auto& [bad, key] : cases) {
        sidebar::dragFCPXXMLInFCPXLibraries(*dragOf(bad));
        EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString(key))) << qPrintable(key);
    }
    // The document is good this time, but the search for known clips fails, because no library of
    // the name "gone" exists on this connection.
    const auto unreachable = std::make_shared<DXLibrary>("gone", LibraryDetails{.connection = library()->connection()});
    (new DXImportFCPXLibraryPanel(unreachable))->analyzeFCPXLibraryXML(text, &window());
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("fcpxlibrary.message.import.error")));

    // After all four failures, no panel is left on the window, and the catalog holds neither a
    // library entry nor an asset.
    EXPECT_FALSE(Sheet::isAttachedTo(&window()));
    EXPECT_TRUE(library()->fcpxLibraryItems().isEmpty());
    EXPECT_TRUE(assetsByName().isEmpty());
}

TEST_F(LibraryImporting, ADropOnALiveFolderIsSavedInsideItAndCatalogued)
{
    const QString path = makeFolder("live");
    const LiveFolderPtr folder = required(library()->liveFolderRegistry().addLiveFolderWithPath(path));
    // The sidebar learns of the new folder through this notification, so it has to be posted
    // before the folder can be selected there.
    NOTI_LIVEFOLDER_ADDED.post(folder);
    sidebar::selectItem(folder);
    const auto drop = [&](const QByteArray& content) {
        sidebar::dragFCPXXMLInLiveFolder(*dragOf("<fcpxml>" + content + "</fcpxml>"), folder);
    };
    // A document needs a named item to be saved under, and neither bare resources nor an event
    // with an empty name provides one.
    for (const char* refused : {"<resources/>", R"(<event name=""/>)"}) {
        drop(refused);
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("livefolder.message.fcpx.xml.not.supported.fcpx.xml"));
    }
    // The same event dropped twice must give two files. The clip name holds a path separator,
    // which must not lead out of the folder, and the library is named after its location, with the
    // escape resolved and the extension removed.
    for (const char* content : {R"(<event name="Day 1"/>)", R"(<event name="Day 1"/>)", R"(<clip name="../x"/>)",
                                R"(<library location="file:///a/My%20Show.fcpbundle/"/>)"})
        drop(content);

    // The wait shows that the saved files are also catalogued: the selected folder's search has to
    // list all four.
    ASSERT_TRUE(waitUntil([] {
        const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
        return page && page->items().size() == 4;
    }));
    // A number is added to the second "Day 1", and "../x" becomes "_x". The refused drops left no
    // file.
    EXPECT_THAT(*files::list(path), ElementsAre("Day 1 1.fcpxml", "Day 1.fcpxml", "My Show.fcpxml", "_x.fcpxml"));
    // The document is stored with a marking comment after its end, set off by a carriage return
    // rather than a line feed.
    EXPECT_TRUE(contentOf(path + "/Day 1.fcpxml").endsWith("</fcpxml>\r<!--CREATED_BY_TVP-->"));
}
