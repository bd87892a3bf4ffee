#pragma once

#include "platform/Result.h"

#include <QByteArrayView>

#include <utility>

/// Owns an open file, pipe or socket.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { close(); }

    /// Opens with the flags of open(2). The descriptor is never inherited by child programs.
    static Result<FileDescriptor> open(const QString& path, int flags, int mode = 0666);

    /// Waits until this process alone holds the lock file, which is made if need be. Closing releases it.
    static Result<FileDescriptor> lock(const QString& path);

    /// Like `lock`, but fails at once with `EWOULDBLOCK` when someone holds it.
    static Result<FileDescriptor> tryLock(const QString& path);

    /// Waits for this process's turn at a folder whose files several change. Some network file systems have no locks:
    /// there the turn comes at once.
    static Result<FileDescriptor> lockFolder(const QString& path);

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }
    int release() { return std::exchange(m_descriptor, -1); }
    void close();

    /// Writes every byte; false, with `errno` set, when it can't.
    bool writeAll(QByteArrayView bytes) const;

    /// Turns readable once an item is made in the folder, so that a thread can wait for it beside other events. Made
    /// before whatever makes the item starts, so that none is missed. Invalid where the folder can't be watched.
    static FileDescriptor watchForNewItems(const QString& folder);

    /// Reads all that a descriptor which never blocks holds, so that it turns readable again only for what follows.
    void drain() const;

private:
    int m_descriptor = -1;
};
