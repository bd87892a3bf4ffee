// From exec of the real program to the first page's thumbnails drawn, in a library of 100,000 assets beside one of 100;
// then the memory of the application and every process that it started, while the player steps through 200 real clips
// and a page of 5,000 real thumbnails is scrolled. Every asset has a real thumbnail.
//
// rows: startup app-memory app-memory-growth
// uses: test-app test-media
// runs: programs
// widgets: yes

#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "app/players/DXPlayViewController.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/ProjectTree.h"
#include "catalog-client/import/DXImportAsset.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "tests/app/AppTest.h"
#include "tests/media/TestMedia.h"

#include <unistd.h>

namespace {

constexpr int kFewAssets = 100;
constexpr int kRuns = bench::kDiskRuns;
constexpr int kClips = 200;
constexpr int kPictures = 500;
constexpr double kAllowedMegabytes = 600;

/// What the program logs once it has drawn them.
const QString kDrawnLine = QStringLiteral("Drew the thumbnails of the first page");

/// Keeps a fixture made by `fill` in the cache, in a way that leaves no half of one behind.
Result<QString> cachedFolder(const QString& name, const std::function<Result<>(const QString&)>& fill)
{
    const QString folder = bench::cachePath(name);
    if (files::exists(folder))
        return folder;
    const QString draft = bench::scratchFolder(name);
    RETURN_IF_FAILED(fill(draft));
    RETURN_IF_FAILED(files::rename(draft, folder, files::IfExists::Fail));
    return folder;
}

/// Distinct thumbnails of the size that the import makes for a movie, with 300 on the shorter side.
Result<QStringList> thumbnailPictures()
{
    const auto folder = cachedFolder("thumbnails-1", [](const QString& draft) -> Result<> {
        support::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=533x300:rate=25", "-frames:v",
                                QString::number(kPictures), "-q:v", "3", draft + "/%03d.jpg"});
        return bench::expect(files::list(draft).valueOr({}).size() == kPictures, "the thumbnails");
    });
    RETURN_IF_FAILED(folder);
    QStringList pictures;
    for (const QString& name : files::list(*folder).valueOr({}))
        pictures << *folder + '/' + name;
    return pictures;
}

/// Real movies, each a little different.
Result<QStringList> clipFiles()
{
    const auto folder = cachedFolder("clips-1", [](const QString& draft) -> Result<> {
        for (int number = 0; number < kClips; ++number)
            testmedia::makeClip(QString("%1/Step %2.mp4").arg(draft).arg(number, 3, 10, QChar('0')),
                                {.size = {640, 360}, .frames = 25 + number % 25});
        return bench::expect(files::list(draft).valueOr({}).size() == kClips, "the clips");
    });
    RETURN_IF_FAILED(folder);
    QStringList clips;
    for (const QString& name : files::list(*folder).valueOr({}))
        clips << *folder + '/' + name;
    clips.sort();
    return clips;
}

/// Gives each thumbnail path in the package a picture of its own, shared with the cache by a hard link.
Result<> linkThumbnails(const QString& package, const QStringList& thumbnailPaths, const QStringList& pictures)
{
    for (int index = 0; index < thumbnailPaths.size(); ++index) {
        const QString path = paths::join(package, thumbnailPaths[index]);
        RETURN_IF_FAILED(files::makeFolder(paths::parent(path)));
        if (::link(QFile::encodeName(pictures[index % pictures.size()]).constData(),
                   QFile::encodeName(path).constData()) != 0 &&
            errno != EEXIST)
            return Error::posix(errno, "Can't link " + path);
    }
    return {};
}

/// A process and all that it started, from /proc.
QList<int> withDescendants(int root)
{
    QMultiHash<int, int> children;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        const QString stat = files::read("/proc/" + name + "/stat").valueOr({});
        // The name in parentheses may hold spaces; the parent follows the state after it.
        const QStringList fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toInt(), name.toInt());
    }
    QList<int> found{root};
    for (int index = 0; index < found.size(); ++index)
        found += children.values(found[index]);
    return found;
}

double megabytesOf(int root)
{
    double total = 0;
    for (const int process : withDescendants(root))
        total += qMax(0.0, bench::ownMegabytes(process));
    return total;
}

/// The highest memory of a process tree, looked at often from a thread of its own.
class PeakMemory {
public:
    explicit PeakMemory(int root)
        : m_watcher([this, root](const std::stop_token& stop) {
              while (!stop.stop_requested()) {
                  const double now = megabytesOf(root);
                  double peak = m_peak.load();
                  while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
                  }
                  std::this_thread::sleep_for(20ms); // samples, it waits for nothing
              }
          })
    {}

    double megabytes() const { return m_peak.load(); }

private:
    std::atomic<double> m_peak = 0;
    std::jthread m_watcher;
};

class Application : public support::AppTest {
public:
    Application()
    {
        startWithLibrary();
        catalog().addClips(kFewAssets);
        m_library = catalog().library();
        m_databaseFolder = paths::join(client::DXCorvixUtil::mongoDBFolder(), m_library->dbName());
    }

    Result<> giveFewAssetsThumbnails(const QStringList& pictures) const
    {
        QStringList paths;
        for (int number = 1; number <= kFewAssets; ++number)
            paths << QString("/Media/Thumbnail/Test/Clip %1.jpg").arg(number);
        return linkThumbnails(m_library->packageFolder(), paths, pictures);
    }

    /// Puts the library's database aside.
    Result<> keepCatalog()
    {
        quit();
        return copyFolder(m_databaseFolder, m_keptFolder);
    }

    Result<> installLargeCatalog(const QStringList& pictures)
    {
        quit();
        QDir(m_databaseFolder).removeRecursively();
        RETURN_IF_FAILED(bench::installCatalog(m_databaseFolder));
        m_usesLarge = true;
        QStringList paths;
        for (int number = 0; number < bench::kAssetCount; ++number)
            paths << bench::asset(number).value("thumbnailpath").toString();
        return linkThumbnails(m_library->packageFolder(), paths, pictures);
    }

    /// Makes the large catalog the library's, or the small one, trading places with the other by a rename.
    Result<> useCatalog(bool large)
    {
        if (large == m_usesLarge)
            return {};
        const QString& away = m_usesLarge ? m_largeFolder : m_keptFolder;
        const QString& wanted = large ? m_largeFolder : m_keptFolder;
        RETURN_IF_FAILED(files::remove(away));
        RETURN_IF_FAILED(files::rename(m_databaseFolder, away, files::IfExists::Fail));
        RETURN_IF_FAILED(files::rename(wanted, m_databaseFolder, files::IfExists::Fail));
        m_usesLarge = large;
        return {};
    }

    /// The real program, from exec to its word that it drew the first page's thumbnails, with the large catalog or
    /// the small one.
    bench::Timed drawingFirstPage(bool large)
    {
        const auto launch = [this]() -> Result<> {
            m_program = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            m_program->setProcessEnvironment(environment);
            m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
            m_program->setReadChannel(QProcess::StandardError);
            QByteArray told;
            m_program->start(folders::program("TrovaneDesk"), {});
            while (!told.contains(kDrawnLine.toUtf8()) && m_program->state() != QProcess::NotRunning &&
                   m_program->waitForReadyRead(60'000))
                told += m_program->readAllStandardError();
            if (!told.contains(kDrawnLine.toUtf8()))
                std::fwrite(told.constData(), 1, told.size(), stderr);
            return bench::expect(told.contains(kDrawnLine.toUtf8()), "the program to draw its first page");
        };
        const auto prepare = [this, large]() -> Result<> {
            stopProgram();
            quit();
            return useCatalog(large);
        };
        return {launch, prepare};
    }

    /// Asks the program to quit as the desktop does, and waits until its services have gone with it, as the next
    /// launch or a change of the database needs.
    void stopProgram()
    {
        if (!m_program)
            return;
        const QList<int> processes = withDescendants(int(m_program->processId()));
        m_program->terminate();
        if (!m_program->waitForFinished(60'000))
            m_program->kill();
        std::ignore = support::waitUntil(
            [&] { return std::ranges::none_of(processes, [](int process) { return ::kill(process, 0) == 0; }); });
        m_program.reset();
    }

    struct Memory {
        double peak = 0;
        double afterHalf = 0; ///< After the 100th step of the player.
        double afterAll = 0;
    };

    /// Imports the clips, scrolls a page of the largest size, and steps the player through the clips.
    Result<Memory> memoryWhileBrowsing(const QStringList& clips)
    {
        start();
        const Result<client::ProjectPtr> steps = importClips(clips);
        RETURN_IF_FAILED(steps);
        preferences::searchItemsCountForPageMode.set(static_cast<int>(preferences::kPageSizes.size()) - 1);
        DXSearchCache& search = DXSearchCache::sharedCache();
        const PeakMemory peak{int(QCoreApplication::applicationPid())};
        search.refresh();
        const auto isListed = [&] {
            return search.searchResult() && search.searchResult()->items().size() == preferences::kPageSizes.back();
        };
        RETURN_IF_FAILED(bench::expect(support::waitUntil(isListed, 120s), "the largest page"));
        RETURN_IF_FAILED(scrollPage());

        // The clips alone, so that each step is to one of them.
        search.searchWithProject(*steps);
        const auto areListed = [&] {
            return !search.isSearching() && search.searchResult() && search.searchResult()->items().size() == kClips;
        };
        if (!support::waitUntil(areListed, 60s)) {
            const SearchResultPtr& page = search.searchResult();
            return Error{"Bench", 1,
                         formatText("Expected the clips, found %d of %d", page ? int(page->items().size()) : -1,
                                    page ? int(page->totalSearchCount()) : -1)};
        }

        Memory memory;
        runCommand(CommandId::ViewPlay);
        auto& playView = *app().find<DXPlayViewController>();
        for (int step = 0; step < kClips; ++step) {
            playView.selectRow(step);
            const auto isPlaying = [&] {
                const ThumbnailItemList selected = playView.selectedItems();
                return playView.playable() && selected.size() == 1 && selected[0]->asset()->name().startsWith("Step ");
            };
            if (!support::waitUntil(isPlaying, 60s)) {
                const ThumbnailItemList selected = playView.selectedItems();
                return Error{"Bench", 1,
                             formatText("The player did not play row %d, holding %d selected, the first %@", step,
                                        int(selected.size()),
                                        selected.isEmpty() ? QString() : selected[0]->asset()->name())};
            }
            if (step + 1 == kClips / 2 || step + 1 == kClips) {
                support::settle();
                (step + 1 == kClips ? memory.afterAll : memory.afterHalf) =
                    megabytesOf(int(QCoreApplication::applicationPid()));
            }
        }
        memory.peak = peak.megabytes();

        // The launches that follow show the grid and a first page of the usual size.
        runCommand(CommandId::ViewThumbnails);
        preferences::searchItemsCountForPageMode.remove();
        quit();
        return memory;
    }

private:
    void TestBody() override {}

    /// Of a database that no server is using.
    static Result<> copyFolder(const QString& source, const QString& target)
    {
        QDir(target).removeRecursively();
        RETURN_IF_FAILED(files::makeFolder(target));
        for (const QString& name : files::list(source).valueOr({}))
            RETURN_IF_FAILED(bench::expect(QFile::copy(source + '/' + name, target + '/' + name), "a copy of " + name));
        return {};
    }

    /// Into a project of their own, which is given.
    Result<client::ProjectPtr> importClips(const QStringList& clips) const
    {
        const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
        RETURN_IF_FAILED(bench::expect(library != nullptr, "the open library"));
        const auto project = library->projectTree().addProjectWithName("Steps");
        RETURN_IF_FAILED(project);
        client::ImportBatch batch;
        for (const QString& path : clips)
            batch.items.append(client::DXImportAsset::importAssetWithPath(path));
        std::optional<Error> failure;
        qsizetype imported = 0;
        batch.progressHandler = [&](const client::ImportProgress& progress) {
            if (progress.error && !failure)
                failure = progress.error;
            imported += progress.finished && !progress.error;
        };
        RETURN_IF_FAILED(
            client::ProjectImport(*project).createAssetsWithImportAssets(batch, {client::ImportType::Copy}));
        if (failure)
            return *failure;
        RETURN_IF_FAILED(bench::expect(imported == clips.size(), "every clip imported"));
        return project;
    }

    /// A screen at a time, each until its thumbnails are drawn.
    Result<> scrollPage()
    {
        runCommand(CommandId::ViewThumbnails);
        auto& grid = *app().find<DXThumbnailViewController>();
        QAbstractItemView& view = grid.itemView();
        support::settle();
        QScrollBar& bar = *view.verticalScrollBar();
        RETURN_IF_FAILED(bench::expect(bar.maximum() > 0, "the page to scroll"));
        for (int value = 0; value <= bar.maximum(); value += view.viewport()->height()) {
            bool isDrawn = false;
            const QMetaObject::Connection drawn =
                QObject::connect(&grid.model(), &AssetItemModel::thumbnailsDrawn, [&] { isDrawn = true; });
            bar.setValue(value);
            std::ignore = support::waitUntil([&] { return isDrawn; }, 10s);
            QObject::disconnect(drawn);
        }
        return {};
    }

    client::LibraryPtr m_library;
    QString m_databaseFolder;
    const QString m_keptFolder = bench::scratchFolder("kept-catalog");
    const QString m_largeFolder = bench::scratchFolder("large-catalog");
    bool m_usesLarge = false;
    std::unique_ptr<QProcess> m_program;
};

} // namespace

Result<> bench::run()
{
    const auto pictures = thumbnailPictures();
    RETURN_IF_FAILED(pictures);
    const auto clips = clipFiles();
    RETURN_IF_FAILED(clips);

    // The application in this process has its turn before the program is launched.
    Application application;
    RETURN_IF_FAILED(application.giveFewAssetsThumbnails(*pictures));
    RETURN_IF_FAILED(application.keepCatalog());
    RETURN_IF_FAILED(application.installLargeCatalog(*pictures));
    if (wants("app-memory") || wants("app-memory-growth")) {
        const auto memory = application.memoryWhileBrowsing(*clips);
        RETURN_IF_FAILED(memory);
        report("app-memory", memory->peak, kAllowedMegabytes, 1);
        report("app-memory-growth", memory->afterAll, memory->afterHalf, 1.05);
    }
    // The two catalogs take turns: the row measures how the start grows with the library.
    const auto measured = inTurns(application.drawingFirstPage(true), application.drawingFirstPage(false), kRuns);
    application.stopProgram();
    RETURN_IF_FAILED(measured);
    report("startup", measured->value, measured->floor, 1.2);
    return {};
}
