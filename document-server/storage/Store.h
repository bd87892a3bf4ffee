#pragma once

#include "platform/FileDescriptor.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sqlite {
class Database;
}

namespace docserver {

/// The database folder and the SQLite file in it. One writer at a time; readers wait for nobody, and an idle writer
/// reads too. Any thread.
class Store {
public:
    using Work = std::function<Result<>(sqlite::Database&)>;

    /// Fails for a folder that is missing, in use, or made by another kind of server.
    static Result<std::unique_ptr<Store>> open(const QString& folder);
    ~Store();

    /// Runs `work` on a snapshot.
    Result<> read(const Work& work);

    /// Within the work of a read that an idle writer runs on this thread, runs `work` on another connection, on a
    /// thread that the store keeps for it, and gives its end, which the read waits for: no write can come before the
    /// read ends, so that connection sees what the read sees. Nothing elsewhere, where the caller does the work itself.
    static std::optional<std::future<Result<>>> beside(Work work);

    /// Runs `work` in a transaction that is on the disk when this returns. Waits while writes are locked.
    Result<> write(const Work& work);

    /// The same, once no other write waits: for one step of long work, which lets every other write go first.
    Result<> writeGivingWay(const Work& work);

    /// Moves what the write-ahead log holds into the main file.
    Result<> flush();

    /// While locked, no file changes and the folder can be copied. Both give the number of locks held afterwards.
    Result<int> lockWrites();
    Result<int> unlockWrites();

    /// Fails the writes that wait, and all later ones.
    void refuseWrites();

private:
    using Connection = std::unique_ptr<sqlite::Database>;

    Store(FileDescriptor folderLock, QString path, Connection writer);
    Result<Connection> takeReader();
    void readBeside();
    Result<> write(const Work& work, bool givesWay);

    FileDescriptor m_folderLock;
    const QString m_path;

    std::mutex m_writeMutex;
    std::condition_variable m_writesUnlocked;
    Connection m_writer;
    int m_writeLocks = 0;
    std::atomic<int> m_waitingWrites = 0; ///< Those that a write giving way lets go first.
    bool m_refusesWrites = false;

    std::mutex m_readersMutex;
    std::vector<Connection> m_idleReaders;

    // The reads beside an idle writer's, on a thread started at the first of them and woken for each, with a
    // connection of its own, whose statements are kept from one read to the next.
    std::mutex m_besideMutex;
    std::condition_variable m_besideWoken;
    struct BesideWork {
        Work work;
        std::promise<Result<>> ended;
    };
    std::deque<BesideWork> m_besideWork;
    bool m_besideEnds = false;
    std::thread m_besideThread;
};

} // namespace docserver
