#pragma once

#include <QFileSystemWatcher>

#include <functional>

/// Tells the engine that a job may have become ready, whichever process added, retried or unblocked it, or changed
/// the shared preferences. So nobody polls the queue. Belongs to the main thread.
class JobQueueWatcher {
public:
    /// `onChange` runs on the main thread: once for any number of changes close together, and at times for nothing.
    JobQueueWatcher(const QString& queuePath, std::function<void()> onChange);

    /// Wakes the queue's watchers. That may precede the commit, because a hand-out waits for the writer.
    static void announce(const QString& queuePath);

private:
    QFileSystemWatcher m_watcher;
};
