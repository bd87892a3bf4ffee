#include "document-server/storage/Store.h"

#include "document-server/Errors.h"
#include "document-server/bson/Builder.h"
#include "document-server/storage/Collection.h"
#include "document-server/storage/TextIndex.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/sqlite/Database.h"

#include <sys/stat.h>

namespace docserver {
namespace {

constexpr size_t kMostIdleReaders = 8;
constexpr int kPageSize = 16384; // A scan makes one system call for each page.

/// mongod names its storage engine in this file, and refuses a folder whose engine it does not know.
const QString kEngineFile = QStringLiteral("/storage.bson");

/// The store whose idle writer runs a read's work on this thread, while it does.
thread_local Store* t_writerReading = nullptr;

QByteArray engineDescription()
{
    Builder description;
    description.addDocument("storage", Builder().addText("engine", "CorvixDocumentServer"));
    return {description.document().bytes().data(), qsizetype(description.size())};
}

Result<FileDescriptor> claimFolder(const QString& folder)
{
    if (!files::isFolder(folder))
        return failure(Code::IllegalOperation, "There is no database folder " + folder);
    const bool isClaimed = files::exists(folder + kEngineFile);
    if (isClaimed ? files::read(folder + kEngineFile).valueOr({}) != engineDescription()
                  : files::exists(folder + "/WiredTiger"))
        return failure(Code::IllegalOperation, folder + " was made by mongod. Set TROVANE_MONGOD to open it.");

    auto lock = FileDescriptor::tryLock(folder + "/documents.lock");
    if (!lock && lock.error().is(kPosixErrorDomain, EWOULDBLOCK))
        return failure(Code::IllegalOperation, "Another server is using the database folder " + folder);
    if (lock && !isClaimed)
        RETURN_IF_FAILED(files::write(folder + kEngineFile, engineDescription()));
    return lock;
}

Result<> checkpoint(sqlite::Database& database)
{
    return database.executeScript("PRAGMA wal_checkpoint(TRUNCATE)");
}

/// Left by a server that ended in order: what the database's files were then. A start that finds them so trusts the
/// indexes that it left; anything else (a crash, another program's write) has them counted.
const QString kClosedFile = QStringLiteral("/documents.closed");

/// The identity, size and time of change of the database's file and of its log.
QByteArray fileState(const QString& path)
{
    QByteArray state;
    for (const QString& file : {path, path + "-wal"}) {
        struct stat status = {};
        if (::stat(QFile::encodeName(file).constData(), &status) != 0) {
            state += "none;";
            continue;
        }
        state += QByteArray::number(quint64(status.st_ino)) + ' ' + QByteArray::number(qint64(status.st_size)) + ' ' +
                 QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' +
                 QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ';';
    }
    return state;
}

} // namespace

Result<std::unique_ptr<Store>> Store::open(const QString& folder)
{
    auto lock = claimFolder(folder);
    RETURN_IF_FAILED(lock);
    const QString path = folder + "/documents.sqlite";
    // Read before the database is opened, and gone before it is written: only the start right after the end counts.
    const bool wasClosed =
        files::exists(folder + kClosedFile) && files::read(folder + kClosedFile).valueOr({}) == fileState(path);
    if (files::exists(folder + kClosedFile))
        RETURN_IF_FAILED(files::remove(folder + kClosedFile));
    auto writer = sqlite::Database::open(path, sqlite::Database::Durability::SurvivesPowerLoss, kPageSize);
    RETURN_IF_FAILED(writer);
    sqlite::Database& database = **writer;
    RETURN_IF_FAILED(database.executeScript("PRAGMA cache_size = -32768; PRAGMA journal_size_limit = 33554432"));
    RETURN_IF_FAILED(text::addFunctions(database.handle()));
    RETURN_IF_FAILED(database.transaction([&]() -> Result<> {
        RETURN_IF_FAILED(Collection::createCatalog(database));
        RETURN_IF_FAILED(Collection::dropDamagedIndexes(database, !wasClosed));
        return Collection::countSharedKeys(database);
    }));
    return std::unique_ptr<Store>(new Store(std::move(*lock), path, std::move(*writer)));
}

Store::Store(FileDescriptor folderLock, QString path, Connection writer)
    : m_folderLock(std::move(folderLock)), m_path(std::move(path)), m_writer(std::move(writer))
{}

Store::~Store()
{
    if (m_besideThread.joinable()) {
        {
            const std::scoped_lock lock(m_besideMutex);
            m_besideEnds = true;
        }
        m_besideWoken.notify_one();
        m_besideThread.join();
    }
    const std::scoped_lock lock(m_writeMutex, m_readersMutex);
    m_idleReaders.clear();
    // A backup's lock leaves no write open, as each write holds the mutex taken above, and its log was put into the
    // database when the lock was taken: the end is as clean with it as without. The copy in hand is thrown away, as
    // the server that it was taken from has gone.
    if (const Result<> checkpointed = checkpoint(*m_writer); !checkpointed) {
        logLine("The log could not be put into the database at the end, so the next start counts the indexes again:%@",
                checkpointed.error());
        return;
    }
    m_writer.reset();
    const QString folder = m_path.chopped(QStringLiteral("/documents.sqlite").size());
    if (const auto written = files::write(folder + kClosedFile, fileState(m_path)); !written)
        logLine("%@", written.error()); // the next start only counts the indexes again
}

Result<Store::Connection> Store::takeReader()
{
    if (const std::scoped_lock lock(m_readersMutex); !m_idleReaders.empty()) {
        Connection reader = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
        return reader;
    }
    auto reader = sqlite::Database::open(m_path);
    RETURN_IF_FAILED(reader);
    // Not mapped: SQLite drops the mapping after every write, and making it anew costs more than reading does.
    RETURN_IF_FAILED((*reader)->executeScript("PRAGMA query_only = ON"));
    RETURN_IF_FAILED(text::addFunctions((*reader)->handle()));
    return reader;
}

Result<> Store::read(const Work& work)
{
    // Another connection's write empties a reader's page cache, and the writer's survives its own: while it is
    // idle, the writer reads, and a write that comes meanwhile waits for that read.
    if (std::unique_lock writing(m_writeMutex, std::try_to_lock); writing.owns_lock() && !m_refusesWrites) {
        RETURN_IF_FAILED(m_writer->execute("BEGIN"));
        t_writerReading = this;
        const Result<> result = work(*m_writer);
        t_writerReading = nullptr;
        if (const auto ended = m_writer->execute("COMMIT"); !ended) {
            m_writer->execute("ROLLBACK").ok(); // So that the next write can begin.
            RETURN_IF_FAILED(result);
            return ended.error();
        }
        return result;
    }
    auto reader = takeReader();
    RETURN_IF_FAILED(reader);
    RETURN_IF_FAILED((*reader)->execute("BEGIN"));
    const Result<> result = work(**reader);
    const bool isReusable = (*reader)->execute("COMMIT").ok();

    const std::scoped_lock lock(m_readersMutex);
    if (isReusable && m_idleReaders.size() < kMostIdleReaders)
        m_idleReaders.push_back(std::move(*reader));
    return result;
}

std::optional<std::future<Result<>>> Store::beside(Work work)
{
    Store* const store = t_writerReading;
    if (!store)
        return std::nullopt;
    BesideWork besideWork{std::move(work), {}};
    std::future<Result<>> ended = besideWork.ended.get_future();
    {
        const std::scoped_lock lock(store->m_besideMutex);
        // A thread made for each read started 0.1-4 ms after it was asked for on a busy machine; a kept one is woken.
        if (!store->m_besideThread.joinable()) {
            try {
                store->m_besideThread = std::thread([store] { store->readBeside(); });
            } catch (const std::system_error&) {
                return std::nullopt; // No thread to be had: the caller reads alone.
            }
        }
        store->m_besideWork.push_back(std::move(besideWork));
    }
    store->m_besideWoken.notify_one();
    return ended;
}

void Store::readBeside()
{
    Connection reader;
    for (;;) {
        BesideWork next;
        {
            std::unique_lock lock(m_besideMutex);
            m_besideWoken.wait(lock, [&] { return m_besideEnds || !m_besideWork.empty(); });
            if (m_besideWork.empty())
                return;
            next = std::move(m_besideWork.front());
            m_besideWork.pop_front();
        }
        if (!reader) {
            auto taken = takeReader();
            if (!taken) {
                next.ended.set_value(taken.error());
                continue;
            }
            reader = std::move(*taken);
        }
        if (const auto begun = reader->execute("BEGIN"); !begun) {
            reader.reset();
            next.ended.set_value(begun.error());
            continue;
        }
        Result<> result = next.work(*reader);
        // A connection that can't end its read is not used again.
        if (!reader->execute("COMMIT"))
            reader.reset();
        next.ended.set_value(std::move(result));
    }
}

Result<> Store::write(const Work& work)
{
    return write(work, false);
}

Result<> Store::writeGivingWay(const Work& work)
{
    return write(work, true);
}

Result<> Store::write(const Work& work, bool givesWay)
{
    if (!givesWay)
        ++m_waitingWrites;
    std::unique_lock lock(m_writeMutex);
    if (!givesWay)
        --m_waitingWrites;
    // The mutex is not fair: a write that has just ended would take it again before those that wait.
    m_writesUnlocked.wait(
        lock, [&] { return (m_writeLocks == 0 && (!givesWay || m_waitingWrites == 0)) || m_refusesWrites; });
    if (m_refusesWrites)
        return failure(Code::ShutdownInProgress, "The server is shutting down");
    const Result<> written = m_writer->transaction([&] { return work(*m_writer); });
    m_writesUnlocked.notify_all();
    return written;
}

Result<> Store::flush()
{
    const std::scoped_lock lock(m_writeMutex);
    return m_writeLocks == 0 ? checkpoint(*m_writer) : Result<>();
}

Result<int> Store::lockWrites()
{
    const std::scoped_lock lock(m_writeMutex);
    if (m_writeLocks == 0)
        RETURN_IF_FAILED(checkpoint(*m_writer));
    return ++m_writeLocks;
}

Result<int> Store::unlockWrites()
{
    const std::scoped_lock lock(m_writeMutex);
    if (m_writeLocks == 0)
        return failure(Code::IllegalOperation, "fsyncUnlock called when not locked");
    m_writesUnlocked.notify_all();
    return --m_writeLocks;
}

void Store::refuseWrites()
{
    const std::scoped_lock lock(m_writeMutex);
    m_refusesWrites = true;
    m_writesUnlocked.notify_all();
}

} // namespace docserver
