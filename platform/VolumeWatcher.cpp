#include "platform/VolumeWatcher.h"

namespace {

QList<Volume> without(QList<Volume> volumes, const QList<Volume>& others)
{
    volumes.removeIf([&](const Volume& volume) {
        return std::any_of(others.begin(), others.end(), [&](const Volume& other) {
            return other.mountPoint == volume.mountPoint && other.source == volume.source;
        });
    });
    return volumes;
}

} // namespace

VolumeWatcher::VolumeWatcher(QObject* parent) : QObject(parent)
{
    if (!m_table.open(QIODevice::ReadOnly))
        return;
    // The kernel reports each change of the table as an exceptional condition on the open file.
    m_notifier.setSocket(m_table.handle());
    m_notifier.setEnabled(true);
    connect(&m_notifier, &QSocketNotifier::activated, this, &VolumeWatcher::look);
    look();
}

void VolumeWatcher::look()
{
    m_queue.run(this, volumes::mounted, [this](const QList<Volume>& now) { compare(now); });
}

void VolumeWatcher::compare(const QList<Volume>& now)
{
    const QList<Volume> before = std::exchange(m_known, now).value_or(now);
    for (const Volume& volume : without(before, now))
        unmounted.post(volume);
    for (const Volume& volume : without(now, before))
        mounted.post(volume);
}
