#include "workflow/JobQueueWatcher.h"

#include "platform/Log.h"
#include "service-links/request/DXBookmarkUtil.h"

#include <QFile>

namespace {

/// A file of its own, because the queue's also changes with every report of progress.
QString signalPath(const QString& queuePath)
{
    return queuePath + ".signal";
}

} // namespace

JobQueueWatcher::JobQueueWatcher(const QString& queuePath, std::function<void()> onChange)
{
    announce(queuePath); // only a file that exists can be watched
    for (const QString& path : m_watcher.addPaths({signalPath(queuePath), DXBookmarkUtil::preferenceFolder()}))
        logLine("%@ can't be watched: new jobs may wait until the next start.", path);
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, onChange);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, std::move(onChange));
}

void JobQueueWatcher::announce(const QString& queuePath)
{
    QFile file(signalPath(queuePath));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file.putChar('\n'))
        logLine("%@ can't be written: %@", file.fileName(), file.errorString());
}
