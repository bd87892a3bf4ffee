#pragma once

#include "platform/Dispatch.h"

#include <QMap>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <mutex>

class FileDescriptor;

/// A program to run. Arguments are passed as they are: no shell ever sees them.
struct Command {
    QString program; ///< A path, or a name to look up in PATH.
    QStringList arguments;
    QMap<QString, QString> environment; ///< Added to this process's own.
    QString workingFolder;
    int handedDescriptor = -1; ///< An open file or socket that the child gets as its descriptor 3.
    int input = -1;            ///< An open file or pipe that the child reads as its input; without one, nothing.
};

/// A running child, usable from any thread. It is killed when this object goes, and told to end (SIGTERM) when this
/// process dies, so it is never left an orphan.
class Process {
public:
    /// Starts a child that writes to this process's own outputs.
    static Result<std::unique_ptr<Process>> start(const Command& command);
    /// Starts a child that writes to these descriptors, which may be the same.
    static Result<std::unique_ptr<Process>> start(const Command& command, int output, int errorOutput);
    ~Process();
    Q_DISABLE_COPY_MOVE(Process)

    int id() const { return m_id; }
    bool isRunning();
    void sendSignal(int signal);

    /// The exit status (128 + the signal, for one that was killed), or nothing if it still runs after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit);

    /// As `wait`, but gives up early, with nothing, once `wakeUp` turns readable. An invalid `wakeUp` never does.
    std::optional<int> wait(std::chrono::milliseconds limit, const FileDescriptor& wakeUp);

    /// Asks the child to end, and kills it if it has not after `grace`.
    void stop(std::chrono::milliseconds grace);

    struct RunOptions {
        /// Called on the waiting thread as output arrives. Output that is handed to them is not collected.
        std::function<void(const QByteArray&)> onOutput;
        std::function<void(const QByteArray&)> onErrorOutput;
        CancelToken cancel;
        std::optional<std::chrono::milliseconds> timeout;
    };

    struct Outcome {
        int exitStatus = 0;
        QByteArray output;
        QByteArray errorOutput;
    };

    /// Runs a program to its end, draining both outputs. An error means that it did not start, was cancelled or
    /// timed out; a non-zero exit status is the caller's to judge.
    static Result<Outcome> run(const Command& command, const RunOptions& options);
    static Result<Outcome> run(const Command& command) { return run(command, {}); }

    /// Starts a program that lives on by itself, such as the user's editor.
    static Result<> startDetached(const Command& command);

private:
    Process(int id, int handle) : m_id(id), m_handle(handle) {}

    const int m_id;
    const int m_handle; ///< A pidfd: unlike the ID, it can never come to mean another process.
    std::mutex m_mutex;
    std::optional<int> m_exitStatus;
};

/// The other processes of this user.
namespace processes {

struct Entry {
    int id = 0;
    QString executable;
    QStringList arguments; ///< Without the program's own name.
};

/// Those whose executable has this file name. Other installations' are among them: check the arguments.
QList<Entry> named(const QString& name);

bool isRunning(int id);

/// A file that a process holds open.
struct OpenFile {
    QString path; ///< Its real path.
    bool isOpenForWriting = false;
};

/// The files in or below the folder that processes hold open, of every user where this one may look.
QList<OpenFile> openFilesBelow(const QString& folder);

/// Calls `handler` on the main thread when SIGTERM, SIGINT or SIGHUP arrives. Needs the application object.
void onTerminationRequest(std::function<void()> handler);

/// Ends this process without running destructors, so that singletons and their background work end together. In a
/// build with the leak checker it looks for leaks first, which such an exit would skip, and fails a clean exit if
/// it finds some.
[[noreturn]] void exitAtOnce(int status);

} // namespace processes
