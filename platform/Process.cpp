/*
 * Starts child processes, follows them to their end and looks up other processes through /proc. A
 * start prepares all data in the parent, has one lasting thread vfork the child, and learns over a
 * close-on-exec pipe whether the exec worked. From then on a pidfd stands for the child: waiting
 * polls it, signals go through it, and the exit status is reaped once and kept. run() builds on
 * this with two pipes that it drains while it watches for the end, a timeout and cancellation. The
 * rest turns termination signals into event loop calls and ends this process without destructors.
 */
#include "platform/Process.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <array>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// The two conditions are nested because a preprocessor without __has_feature could not parse the
// inner one.
#define TROVANE_CHECKS_LEAKS 1
#endif
#endif

using namespace std::chrono_literals;

namespace {

constexpr int kHandedDescriptor = 3;
// run() can't be woken by its cancel token, so this bounds how long a cancellation goes unnoticed
// while the child is silent.
constexpr int kCancelCheckMilliseconds = 50;

// Both ends close on exec, so a child keeps only what is duplicated for it. If pipe2 fails, both
// ends stay invalid and the user of the pipe has to check.
struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;

    Pipe()
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            readEnd = FileDescriptor(ends[0]);
            writeEnd = FileDescriptor(ends[1]);
        }
    }
};

/// Texts in the form that execve takes. A path keeps the bytes of its name, also where they are not UTF-8.
class CStringArray {
public:
    explicit CStringArray(const QStringList& texts)
    {
        for (const QString& text : texts)
            m_bytes.push_back(NativePath::encode(text));
        // The pointers lead into m_bytes, so they are taken once that is complete, and this object
        // must outlive their use. The null pointer ends the list for execve.
        for (QByteArray& bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char* const* get() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char*> m_pointers;
};

QProcessEnvironment environmentFor(const Command& command)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An entry of the command replaces an inherited variable of the same name.
    for (auto variable = command.environment.begin(); variable != command.environment.end(); ++variable)
        environment.insert(variable.key(), *variable);
    return environment;
}

/// Everything the child needs, worked out beforehand: between vfork and exec it may only make system calls.
struct Launch {
    const char* path;
    char* const* arguments;
    char* const* environment;
    // Empty means that the child stays in the folder of this process.
    const char* workingFolder;
    int input;
    int output;
    int errorOutput;
    int handedDescriptor;
    int failureReport;
    pid_t parent;
};

[[noreturn]] void becomeChild(const Launch& launch)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would ever come, so the child
    // compares its parent with the ID noted before the launch.
    if (::getppid() != launch.parent)
        ::_exit(127);
    ::setpgid(0, 0); // Ctrl+C in a terminal is for the parent, which stops its children in order
    // Ignored signals stay ignored across exec, and so does the mask. The launching thread blocks
    // all signals, so without the reset and the empty mask below the program could not be ended
    // with SIGTERM.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::signal(signal, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // The report moves to descriptor 4 or above, so that placing the handed descriptor at 3 can't
    // overwrite it. The copy closes on exec, which is how the parent learns of success.
    const int report = ::fcntl(launch.failureReport, F_DUPFD_CLOEXEC, kHandedDescriptor + 1);
    ::dup2(launch.input >= 0 ? launch.input : ::open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
    ::dup2(launch.output, STDOUT_FILENO);
    ::dup2(launch.errorOutput, STDERR_FILENO);
    ::close_range(kHandedDescriptor, ~0U, CLOSE_RANGE_CLOEXEC); // libraries open files without that flag
    // If the descriptor already is number 3, dup2 does nothing and leaves the close-on-exec flag
    // that close_range has just set, so the flag is cleared explicitly.
    if (launch.handedDescriptor >= 0) {
        ::dup2(launch.handedDescriptor, kHandedDescriptor);
        ::fcntl(kHandedDescriptor, F_SETFD, 0);
    }
    if (!*launch.workingFolder || ::chdir(launch.workingFolder) == 0)
        ::execve(launch.path, launch.arguments, launch.environment);
    // Reached only when chdir or execve failed. The error is saved before another call can change
    // it, and then sent to start().
    const int reason = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &reason, sizeof reason);
    ::_exit(127);
}

/// The kernel signals a child when the *thread* that made it ends, so all children are made by one that never does.
class Launcher {
public:
    /// The child's ID, or the negated `errno`.
    static pid_t spawn(const Launch& launch)
    {
        // Never deleted, because the detached thread uses it until the process ends.
        static auto* const instance = new Launcher;
        // The task may hold `launch` by reference, since spawn() doesn't return before the task
        // has run. vfork in turn holds the launching thread until the child has called exec or
        // _exit, so the prepared data stays valid for the child.
        std::packaged_task<pid_t()> task([&launch] {
            const pid_t id = ::vfork(); // NOLINT: fork would copy the page tables of a large application
            if (id == 0)
                becomeChild(launch);
            return id < 0 ? -errno : id;
        });
        std::future<pid_t> id = task.get_future();
        {
            const std::scoped_lock lock(instance->m_mutex);
            instance->m_tasks.push_back(std::move(task));
        }
        instance->m_hasWork.notify_one();
        return id.get();
    }

private:
    Launcher()
    {
        std::thread([this] { serve(); }).detach();
    }

    [[noreturn]] void serve()
    {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, nullptr); // no handler of ours may run in a half-made child
        // The mutex stays locked while a task runs and is released only in the wait, so children
        // are made one at a time. A task leaves the queue after it has run.
        for (std::unique_lock lock(m_mutex);; m_tasks.pop_front()) {
            m_hasWork.wait(lock, [this] { return !m_tasks.empty(); });
            m_tasks.front()();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_hasWork;
    std::deque<std::packaged_task<pid_t()>> m_tasks;
};

/// One output of a child that is being run.
struct Output {
    // The receiver and the collecting array are references into the options and the outcome of
    // run(), which outlive this object.
    Pipe pipe;
    const std::function<void(const QByteArray&)>& receiver;
    QByteArray& collected;

    void readSome()
    {
        char buffer[64 * 1024];
        // Called only after poll() has reported something, so the read doesn't block. End of file
        // and errors both close the read end, which takes it out of later polls.
        const ssize_t count = TEMP_FAILURE_RETRY(::read(pipe.readEnd.get(), buffer, sizeof buffer));
        if (count <= 0)
            pipe.readEnd.close();
        else if (receiver)
            receiver(QByteArray(buffer, count));
        else
            collected.append(buffer, count);
    }
};

// Global because a signal handler can't carry any state of its own.
int terminationEvent = -1;

} // namespace

Result<std::unique_ptr<Process>> Process::start(const Command& command)
{
    return start(command, STDOUT_FILENO, STDERR_FILENO);
}

Result<std::unique_ptr<Process>> Process::start(const Command& command, int output, int errorOutput)
{
    const QString action = "Could not start " + command.program;
    // A name that isn't found gives an empty path. execve refuses that with ENOENT, so it is
    // reported like other failures to start.
    const QByteArray path =
        (command.program.contains('/') ? command.program : QStandardPaths::findExecutable(command.program)).toUtf8();
    const CStringArray arguments(QStringList{command.program} + command.arguments);
    const CStringArray environment(environmentFor(command).toStringList());
    const QByteArray workingFolder = command.workingFolder.toUtf8();
    Pipe report;
    // run() passes its pipe ends on unchecked, so a negative output here stands for a pipe that
    // could not be made.
    if (!report.readEnd || output < 0 || errorOutput < 0)
        return Error::posix(EMFILE, action);

    const pid_t id =
        Launcher::spawn({path.constData(), arguments.get(), environment.get(), workingFolder.constData(), command.input,
                         output, errorOutput, command.handedDescriptor, report.writeEnd.get(), ::getpid()});
    if (id < 0)
        return Error::posix(-id, action);
    // The child has not been reaped yet, so its ID can't have passed to another process. errno is
    // saved next, before the close can change it.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
    int reason = handle < 0 ? errno : 0;
    // Must come before the read below, which would otherwise never see the end of the pipe.
    report.writeEnd.close();
    if (handle < 0) {
        ::kill(id, SIGKILL);
        ::waitpid(id, nullptr, 0);
        return Error::posix(reason, action);
    }
    std::unique_ptr<Process> process(new Process(id, handle));
    // Exec closes the child's end, so success reads 0 bytes. A failure reads the child's errno,
    // and returning then destroys `process`, which reaps the child.
    if (TEMP_FAILURE_RETRY(::read(report.readEnd.get(), &reason, sizeof reason)) > 0)
        return Error::posix(reason, action);
    return process;
}

Process::~Process()
{
    // Harmless after the child has ended, as the pidfd can't reach another process. The wait reaps
    // the child so that no zombie stays behind.
    sendSignal(SIGKILL);
    wait(10s);
    ::close(m_handle);
}

bool Process::isRunning()
{
    return !wait(0ms);
}

void Process::sendSignal(int signal)
{
    ::syscall(SYS_pidfd_send_signal, m_handle, signal, nullptr, 0);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit)
{
    return wait(limit, FileDescriptor());
}

std::optional<int> Process::wait(std::chrono::milliseconds limit, const FileDescriptor& wakeUp)
{
    const QDeadlineTimer deadline(limit);
    // poll() passes over a negative descriptor, so an invalid `wakeUp` never wakes it.
    for (std::array watched{pollfd{m_handle, POLLIN, 0}, pollfd{wakeUp.get(), POLLIN, 0}};;) {
        // poll() takes an int, so a longer time is waited out in several rounds. A limit of 0
        // still polls once, which is what isRunning() relies on.
        const qint64 left = std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max());
        if (::poll(watched.data(), watched.size(), static_cast<int>(left)) > 0) {
            // The child is looked at first, so its exit status wins when `wakeUp` is readable as
            // well.
            if (watched[0].revents != 0)
                break;
            return std::nullopt;
        }
        if (deadline.hasExpired())
            return std::nullopt;
    }
    // Several threads may see the end at once, but only one waitpid can succeed. The others find
    // the status it stored: SIGKILL, for example, gives 128 + 9 = 137.
    const std::scoped_lock lock(m_mutex);
    if (!m_exitStatus) {
        int status = 0;
        TEMP_FAILURE_RETRY(::waitpid(m_id, &status, 0));
        m_exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return m_exitStatus;
}

void Process::stop(std::chrono::milliseconds grace)
{
    sendSignal(SIGTERM);
    if (wait(grace))
        return;
    sendSignal(SIGKILL);
    wait(10s);
}

Result<Process::Outcome> Process::run(const Command& command, const RunOptions& options)
{
    Outcome outcome;
    std::array outputs = {Output{{}, options.onOutput, outcome.output},
                          Output{{}, options.onErrorOutput, outcome.errorOutput}};
    const auto started = start(command, outputs[0].pipe.writeEnd.get(), outputs[1].pipe.writeEnd.get());
    RETURN_IF_FAILED(started);
    Process& child = **started;
    // As long as this process holds the write ends, the read ends would never report end of file.
    for (Output& output : outputs)
        output.pipe.writeEnd.close();

    const QDeadlineTimer deadline =
        options.timeout ? QDeadlineTimer(*options.timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        // When the time has run out and the run is cancelled too, the timeout is reported. On
        // return, the destructor of `started` reaps the child.
        if (options.cancel.isCancelled() || deadline.hasExpired()) {
            ::kill(-child.id(), SIGKILL); // its own children too; it is not yet reaped, so the ID is still its own
            return deadline.hasExpired() ? Error::posix(ETIMEDOUT, command.program + " did not finish")
                                         : Error::cancelled();
        }
        // Built anew in each round, because readSome() may have closed a read end in the last one.
        pollfd events[] = {{outputs[0].pipe.readEnd.get(), POLLIN, 0},
                           {outputs[1].pipe.readEnd.get(), POLLIN, 0},
                           {child.m_handle, POLLIN, 0}};
        if (::poll(events, std::size(events), kCancelCheckMilliseconds) <= 0)
            continue;
        // Any event counts, also a hang-up without data, since only a read then finds the end of
        // file and closes the pipe.
        for (size_t index = 0; index < outputs.size(); ++index) {
            if (events[index].revents)
                outputs[index].readSome();
        }
        // A grandchild may keep the pipes open, so the end is the child's own, once they have nothing more to say.
        if (events[2].revents && !events[0].revents && !events[1].revents)
            break;
    }
    outcome.exitStatus = child.wait(10s).value_or(-1);
    return outcome;
}

Result<> Process::startDetached(const Command& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(environmentFor(command));
    process.setWorkingDirectory(command.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    // QProcess gives only a yes or no here, so the reason is inferred from whether the program
    // exists.
    if (!process.startDetached())
        return Error::posix(files::exists(command.program) ? EACCES : ENOENT, "Could not start " + command.program);
    return {};
}

namespace processes {

QList<Entry> named(const QString& name)
{
    QList<Entry> found;
    // Processes may end during the walk. Failed reads then give empty values, which don't match
    // the name.
    for (const QString& id : files::list("/proc").valueOr({})) {
        const QString folder = "/proc/" + id;
        struct stat status {};
        if (!id.front().isDigit() || ::stat(qPrintable(folder), &status) != 0 || status.st_uid != ::geteuid())
            continue;
        // Linux adds this suffix once the executable has been removed or replaced, and such a
        // process still has to be found.
        const QString executable = files::linkTarget(folder + "/exe").valueOr({}).remove(" (deleted)");
        if (paths::fileName(executable) != name)
            continue;
        const QByteArray line = files::read(folder + "/cmdline").valueOr({});
        const QStringList words = QString::fromUtf8(line.constData(), line.size()).split(QChar::Null);
        // Each word ends in a null character, so the split leaves an empty last one. "prog", "a"
        // and "b" give 4 pieces, and mid(1, 2) keeps "a" and "b".
        found.append({id.toInt(), executable, words.mid(1, words.size() - 2)});
    }
    return found;
}

QList<OpenFile> openFilesBelow(const QString& folder)
{
    // The links in /proc show real paths, so the folder is compared in that form too. One that
    // can't be resolved gives an empty list.
    const QString realFolder = files::resolved(folder).valueOr({});
    QList<OpenFile> found;
    if (realFolder.isEmpty())
        return found;
    for (const QString& process : files::list("/proc").valueOr({})) {
        if (!process.front().isDigit())
            continue;
        const QString descriptors = paths::join("/proc", process, "fd");
        for (const QString& descriptor : files::list(descriptors).valueOr({})) {
            const QString link = paths::join(descriptors, descriptor);
            const QString file = files::linkTarget(link).valueOr({});
            // This also drops sockets and pipes, whose link texts are not paths. A file that is
            // open several times is listed once for each descriptor.
            if (!paths::isBelow(file, realFolder))
                continue;
            // A process's link to an open file has the owner's write bit when the file was opened for writing.
            struct stat status {};
            found.append({file, ::lstat(NativePath(link), &status) == 0 && (status.st_mode & S_IWUSR)});
        }
    }
    return found;
}

bool isRunning(int id)
{
    // A pidfd turns readable when the last thread has ended, whether or not the parent has reaped the process.
    const FileDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, id, 0)));
    pollfd ended{handle.get(), POLLIN, 0};
    // poll() returns 0 for an invalid descriptor as well, so without the first test a process that
    // is gone would count as running.
    return handle && ::poll(&ended, 1, 0) == 0;
}

void onTerminationRequest(std::function<void()> handler)
{
    // The event must exist before the handlers are installed, since they write to it.
    terminationEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(terminationEvent, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [event = terminationEvent, handler = std::move(handler)] {
        // Reading sets the counter back to 0, so signals that arrive close together lead to a
        // single call.
        if (eventfd_t count = 0; ::eventfd_read(event, &count) == 0)
            handler();
    });
    struct sigaction action {};
    // A signal handler may make only a few kinds of calls, so it just writes to the event and
    // leaves the work to the event loop.
    action.sa_handler = [](int) { ::eventfd_write(terminationEvent, 1); };
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void exitAtOnce(int status)
{
    // _Exit doesn't flush the C streams, so buffered output would be lost.
    std::fflush(nullptr);
#ifdef TROVANE_CHECKS_LEAKS
    constexpr int kLeakStatus = 23; // what the leak checker gives at an ordinary exit
    // Only a success is overridden; a failure keeps its own status.
    if (__lsan_do_recoverable_leak_check() != 0 && status == EXIT_SUCCESS)
        status = kLeakStatus;
#endif
    std::_Exit(status);
}

} // namespace processes
