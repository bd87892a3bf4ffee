#pragma once

#include "platform/Notification.h"
#include "platform/Volumes.h"

#include <QFile>
#include <QSocketNotifier>

/// Says when volumes come and go. Main thread.
class VolumeWatcher : public QObject {
public:
    explicit VolumeWatcher(QObject* parent = nullptr);

    Notification<Volume> mounted;
    Notification<Volume> unmounted;

private:
    void look();
    void compare(const QList<Volume>& now);

    QFile m_table{QStringLiteral("/proc/self/mounts")};
    QSocketNotifier m_notifier{QSocketNotifier::Exception};
    std::optional<QList<Volume>> m_known;
    dispatch::Queue m_queue;
};
