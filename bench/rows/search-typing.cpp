// A word typed into the application's search field, which searches when editing ends: from Return until the grid
// shows the page that the word finds. Its floor is SQLite's FTS5 counting the word's matches among the same 100,000
// assets and reading the newest page of them, the cheapest correct way for a word that many hold (`textFloor`); beside
// it, in the same turns, the same search in a library of 100 assets gives the growth with the library, a figure. Both
// libraries have been searched before their assets came, as a library in use has, and the window has settled after the
// word was typed, before each Return.
//
// rows: search-typing search-typing-growth
// uses: app-search app-views test-client
// runs: CorvixCatalogService
// widgets: yes

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXThumbnailViewController.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/SearchQueries.h"
#include "controls/DXSlateSearchField.h"
#include "platform/Identifiers.h"
#include "tests/client/TestClient.h"

namespace {

/// Typed capitalised: the catalog's names and tags hold it in lower case.
const QString kWord = QStringLiteral("Sunset");
constexpr int kSmallCount = 100;
constexpr int kRuns = 15;
constexpr auto kPatience = std::chrono::seconds(30);

struct Library {
    client::LibraryPtr library;
    qint64 everything = 0; ///< Outside the trash.
    qint64 found = 0;      ///< Of those, the assets that the word finds.
};

/// Searches for the word once, as the field does, so that the catalog has made the indexes of the fields searched.
void searchOnce(const client::LibraryPtr& library)
{
    DXAppData::sharedData().setCurrentLibrary(library);
    if (!support::waitUntil([] { return DXAppData::sharedData().isConnected(); }))
        throw std::runtime_error("The library did not connect.");
    bool isAnswered = false;
    QObject context;
    NOTI_SEARCH_COMPLETED.observe(&context, [&] { isAnswered = true; });
    NOTI_SEARCH_FAILED.observe(&context, [&] { isAnswered = true; });
    DXSearchCache::sharedCache().setSearchString(kWord);
    DXSearchCache::sharedCache().searchWithProject(nullptr);
    if (!support::waitUntil([&] { return isAnswered; }))
        throw std::runtime_error("The first search was not answered.");
    DXSearchCache::sharedCache().setSearchString({});
}

Library filledLibrary(const support::TestClient& catalog, const QString& name, int count)
{
    Library filled{catalog.createLibrary(name)};
    // As in a library in use, the fields have been searched before these assets came.
    searchOnce(filled.library);
    const client::ProjectPtr project = support::required(filled.library->projectTree().addProjectWithName("Project"));
    const client::SearchQueries queries{client::SearchSettings()};
    const Predicate finds = queries.createQueryWithSearchString(kWord);
    QList<QVariantMap> records;
    for (int number = 0; number < count; ++number) {
        QVariantMap record = bench::asset(number);
        for (const char* key : {"_id", "project", "group"})
            record.remove(key);
        const bool kept = !record["trash"].toBool();
        filled.everything += kept;
        filled.found += kept && finds.evaluate(record);
        records << record;
    }
    catalog.addAssets(records, project);
    return filled;
}

/// Presses a key in the field as the keyboard does.
void press(QWidget* field, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &down);
    QApplication::sendEvent(field, &up);
}

/// Lets the window's thread handle what has come and is due for a while, as it does between a user's keys.
void settle()
{
    constexpr auto kSettling = std::chrono::milliseconds(200);
    QEventLoop settling;
    QTimer::singleShot(kSettling, &settling, &QEventLoop::quit);
    settling.exec();
}

class Window {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_field);
        layout->addWidget(m_grid);
        QObject::connect(m_field, &DXSlateSearchField::searchRequested, &m_window,
                         [](const QString& text) { DXSearchCache::sharedCache().searchWithString(text); });
        QObject::connect(m_field, &DXSlateSearchField::searchCancelled, &m_window,
                         [] { DXSearchCache::sharedCache().searchWithString({}); });
        NOTI_SEARCH_COMPLETED.observe(&m_window, [this](const SearchResultPtr& page) {
            m_grid->setSearchResult(page);
            m_lastTotal = page->totalSearchCount();
            if (m_shows && m_shows(*page))
                m_shown.quit();
        });
        NOTI_SEARCH_FAILED.observe(&m_window, [this](const Error& error) {
            m_failure = error.description;
            m_shown.exit(1);
        });
        m_patience.setSingleShot(true);
        QObject::connect(&m_patience, &QTimer::timeout, &m_window, [this] { m_shown.exit(1); });
        m_window.resize(1400, 900);
        m_window.show();
    }

    /// Runs `start`, and waits until the grid shows a page that passes `wanted`, and has drawn it.
    Result<> until(const std::function<void()>& start, std::function<bool(const DXSearchResult&)> wanted)
    {
        m_shows = std::move(wanted);
        m_patience.start(kPatience);
        start();
        const bool shown = m_shown.exec() == 0;
        m_patience.stop();
        m_shows = {};
        QPixmap frame(m_grid->itemView().viewport()->size());
        m_grid->itemView().viewport()->render(&frame);
        return bench::expect(
            shown,
            QString("the grid to show the page; the last one found %1 assets. %2").arg(m_lastTotal).arg(m_failure));
    }

    DXSlateSearchField* field() const { return m_field; }
    const DXThumbnailViewController& grid() const { return *m_grid; }

private:
    QWidget m_window;
    DXSlateSearchField* m_field = new DXSlateSearchField;
    DXThumbnailViewController* m_grid = new DXThumbnailViewController;
    std::function<bool(const DXSearchResult&)> m_shows;
    QEventLoop m_shown;
    QTimer m_patience;
    qint64 m_lastTotal = -1;
    QString m_failure;
};

/// The search of the word in the library, from Return until the page is shown. Before each, the library is the
/// current one, showing all of its assets after a write, and the word is in the field.
bench::Timed searchOnReturn(const Library& library, Window& window)
{
    const auto showsAll = [&library](const DXSearchResult& page) {
        return page.totalSearchCount() == library.everything;
    };
    const auto prepare = [&library, &window, showsAll]() -> Result<> {
        if (DXAppData::sharedData().currentLibrary() != library.library) {
            DXAppData::sharedData().setCurrentLibrary(library.library);
            RETURN_IF_FAILED(bench::expect(support::waitUntil([] { return DXAppData::sharedData().isConnected(); }),
                                           "the library to connect"));
        }
        window.field()->clear();
        RETURN_IF_FAILED(window.until(
            [] {
                DXSearchCache::sharedCache().setSearchString({});
                DXSearchCache::sharedCache().searchWithProject(nullptr);
            },
            showsAll));
        // After a write, the database can't answer from what it remembers of the run before.
        const QString someID = DXSearchCache::sharedCache().searchResult()->items().value(0)->asset()->id();
        RETURN_IF_FAILED(
            library.library->postItems("assets/update", {QVariantMap{{"_id", someID}, {"note", newUUID()}}}));
        for (const QChar letter : kWord)
            press(window.field(), Qt::Key_A + (letter.toUpper().unicode() - u'A'), letter);
        // The window settles before Return, as it has by the time a user has typed a word: the thumbnails of the page
        // answer and the field and the grid are repainted. Otherwise that work would be timed as the search's, and the
        // small library, answered sooner, would wait for it where the large library's wait hides it.
        settle();
        return bench::expect(window.field()->text() == kWord, "the word in the field");
    };
    const auto search = [&library, &window]() -> Result<> {
        const auto showsWord = [&](const DXSearchResult& page) { return page.totalSearchCount() == library.found; };
        RETURN_IF_FAILED(window.until([&] { press(window.field(), Qt::Key_Return); }, showsWord));
        const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult();
        const qint64 rows = window.grid().model().rowCount();
        return bench::expect(rows > 0 && rows == page->items().size() && rows <= library.found,
                             QString("a page of the %1 assets that \"%2\" finds").arg(library.found).arg(kWord));
    };
    return {search, prepare};
}

} // namespace

Result<> bench::run()
{
    try {
        const support::TestClient catalog;
        const Library small = filledLibrary(catalog, "Small", kSmallCount);
        const Library large = filledLibrary(catalog, "Large", kAssetCount);
        RETURN_IF_FAILED(expect(small.found > 0 && large.found > small.found, "the word in both libraries"));
        const auto floor = textFloor(kWord.toLower(), int(large.found), Matches::Many);
        RETURN_IF_FAILED(floor);
        Window window;
        const auto measured = inTurns(searchOnReturn(large, window), *floor, searchOnReturn(small, window), kRuns);
        RETURN_IF_FAILED(measured);
        report("search-typing", measured->value, measured->floor, 1);
        report("search-typing-growth", measured->value, measured->beside, std::nullopt);
        return {};
    } catch (const std::runtime_error& failure) {
        return Error{"bench", 1, failure.what()};
    }
}
