/*
 * Holds or refuses opens through fanotify permission events, which block the opener until this
 * process replies. The constructor sets the watch, a thread answers the events, and release ends
 * the thread before it lets go of the held open.
 */
#include "tests/support/OpenGate.h"

#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace support {

namespace {

// The reply names the open by its descriptor, so the descriptor is closed only afterwards.
void answer(int group, int descriptor, unsigned response = FAN_ALLOW)
{
    const fanotify_response reply{.fd = descriptor, .response = response};
    std::ignore = ::write(group, &reply, sizeof reply);
    ::close(descriptor);
}

} // namespace

OpenGate::OpenGate(const QString& path, QString program, Mode mode)
    : m_program(std::move(program)), m_mode(mode),
      m_group(::fanotify_init(FAN_CLOEXEC | FAN_CLASS_CONTENT, O_RDONLY | O_LARGEFILE)),
      m_wake(::eventfd(0, EFD_CLOEXEC))
{
    // If the watch can't be set, the group is closed: isArmed is then false and no thread starts.
    if (m_group &&
        ::fanotify_mark(m_group.get(), FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, NativePath(path)) != 0)
        m_group.close();
    if (m_group)
        m_thread = std::jthread(std::bind_front(&OpenGate::answerOpens, this));
}

bool OpenGate::waitUntilMet() const
{
    return waitUntil([&] { return m_hasMet.load(); });
}

void OpenGate::release()
{
    // Makes a second call harmless, such as the destructor's after an explicit release.
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    const uint64_t one = 1;
    // The thread sleeps in poll without a time limit, so the stop request needs this write to be
    // noticed. Joining before m_held is taken ensures that no open is held afterwards.
    std::ignore = ::write(m_wake.get(), &one, sizeof one);
    m_thread.join();
    if (const int held = m_held.exchange(-1); held >= 0)
        answer(m_group.get(), held);
    // Closing the group lets through whatever waits for an answer still.
    m_group.close();
}

void OpenGate::answerOpens(const std::stop_token& stop)
{
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd waits[] = {{.fd = m_group.get(), .events = POLLIN}, {.fd = m_wake.get(), .events = POLLIN}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (!(waits[0].revents & POLLIN))
            continue;
        ssize_t length = ::read(m_group.get(), buffer, sizeof buffer);
        for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, length);
             event = FAN_EVENT_NEXT(event, length)) {
            // An event without a descriptor, such as a queue overflow, needs no answer.
            if (event->fd < 0)
                continue;
            const QString opener = files::linkTarget(QStringLiteral("/proc/%1/exe").arg(event->pid)).valueOr({});
            if (paths::fileName(opener) != m_program) {
                answer(m_group.get(), event->fd);
            } else if (m_mode == Mode::Refuse) {
                answer(m_group.get(), event->fd, FAN_DENY);
                m_hasMet = true;
            } else if (m_held < 0 && !m_hasMet) {
                // Stored before m_hasMet is set, so whoever sees the flag finds the open already
                // held.
                m_held = event->fd;
                m_hasMet = true;
            } else {
                answer(m_group.get(), event->fd);
            }
        }
    }
}

} // namespace support
