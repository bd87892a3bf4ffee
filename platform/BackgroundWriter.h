#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

/// Stores a stream of bytes in a file on a thread of its own, so that taking in the next piece overlaps storing the
/// last. It holds a few megabytes at most: `write` waits while the disk is behind.
class BackgroundWriter {
public:
    /// Writes at the file's position, which is `offset`. With `writeBehind`, the disk is started on each stretch as
    /// it is written, which keeps a later flush short.
    BackgroundWriter(const FileDescriptor& file, const QString& path, qint64 offset, bool writeBehind = false);
    ~BackgroundWriter(); ///< Writes what is queued.
    Q_DISABLE_COPY_MOVE(BackgroundWriter)

    /// Queues a copy of the bytes. Fails once an earlier stretch could not be written; nothing more is written then.
    Result<> write(QByteArrayView bytes);

    /// Waits until everything queued is in the file.
    Result<> finish();

private:
    void store();
    Result<> failure() const;

    const FileDescriptor& m_file;
    const QString m_path;
    const bool m_writeBehind;
    qint64 m_offset;
    QByteArray m_filling;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queued; ///< The writer's stretch stays at the front until it is written.
    int m_errno = 0;
    bool m_closing = false;
    std::thread m_writer;
};
