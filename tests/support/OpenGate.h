#pragma once

#include "platform/FileDescriptor.h"

#include <atomic>
#include <thread>

namespace support {

/// Stands between one program and a file or folder, at its open(2), however quickly that program would have gone on:
/// it holds the first process of the program that opens the item until `release`, or refuses it every open. Every
/// other open goes through. It needs the right to watch file access (fanotify's permission events); `isArmed` says
/// whether it has it.
class OpenGate {
public:
    enum class Mode { HoldFirst, Refuse };

    OpenGate(const QString& path, QString program, Mode mode = Mode::HoldFirst);
    ~OpenGate() { release(); }

    bool isArmed() const { return m_group.get() >= 0; }

    /// Whether a process has been held, or refused, by now.
    bool hasMet() const { return m_hasMet; }

    /// Waits until a process is held, or has been refused; false when none came.
    bool waitUntilMet() const;

    /// Lets the held process and every later open through.
    void release();

private:
    void answerOpens(const std::stop_token& stop);

    const QString m_program;
    const Mode m_mode;
    FileDescriptor m_group;
    FileDescriptor m_wake;
    std::atomic<bool> m_hasMet = false;
    std::atomic<int> m_held = -1; ///< The held open's descriptor in `m_group`'s events.
    std::jthread m_thread;
};

} // namespace support
