/*
 * Gives tests their files, their waiting and a view of the processes around them. Paths are built
 * from the environment that the test program's start sets up, and folders above them are made on
 * the way. Waiting polls a condition and turns the main loop in between, so completions posted to
 * this thread can arrive. Processes are recognised through /proc by the TROVANE_HOME in their
 * environment, which keeps tests that run side by side apart.
 */
#include "tests/support/TestSupport.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Machine.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.left(2000).toStdString());
}

void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isValid() ? value.typeName() : "invalid") << '(' << formatText("%@", value).toStdString() << ')';
}

namespace support {

namespace {

QString withParentMade(const QString& path)
{
    EXPECT_OK(files::makeFolder(paths::parent(path)));
    return path;
}

void runMainLoopOnce()
{
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents() leaves deferred deletions waiting, so objects
    // given to deleteLater() would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Holds an abstract socket name until the process ends; no other process can take the same.
bool claim(const QByteArray& name)
{
    const int holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{.sun_family = AF_UNIX};
    // Byte 0 of the path stays zero, which makes the name abstract: no file appears, and the
    // kernel frees the name once the socket closes.
    std::ranges::copy(name, address.sun_path + 1);
    if (::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    ::close(holder);
    return false;
}

} // namespace

QString scratchPath(const QString& relativePath)
{
    return withParentMade(paths::join(qEnvironmentVariable("TROVANE_TEST_ROOT"), "scratch", relativePath));
}

QString makeFolder(const QString& relativePath)
{
    QString path = scratchPath(relativePath);
    EXPECT_OK(files::makeFolder(path));
    return path;
}

QString makeFile(const QString& relativePath, const QByteArray& content)
{
    QFile file(scratchPath(relativePath));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    return file.fileName();
}

QByteArray contentOf(const QString& path)
{
    const Result<QByteArray> bytes = files::read(path);
    EXPECT_OK(bytes);
    return bytes.valueOr({});
}

QString sourcePath(const QString& relativePath)
{
    return paths::join(SOURCE_FOLDER, relativePath);
}

QString outputPath(const QString& relativePath)
{
    return withParentMade(paths::join(SOURCE_FOLDER, "build", relativePath));
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // The condition is tried before the deadline is looked at, so even a limit of 0 tests it once.
    for (const QDeadlineTimer deadline(limit); !condition(); std::this_thread::sleep_for(1ms)) {
        if (deadline.hasExpired())
            return false;
        runMainLoopOnce();
    }
    return true;
}

void settle()
{
    // What comes back from the background often starts more, so one quiet moment proves nothing.
    int quietRounds = 0;
    const auto isQuiet = [&] {
        // One busy round sets the count back to 0; the fifth quiet round in a row ends the wait.
        quietRounds = dispatch::waitForBackground(0ms) ? quietRounds + 1 : 0;
        return quietRounds > 4;
    };
    EXPECT_TRUE(waitUntil(isQuiet)) << "Background work did not end";
}

int reservePort()
{
    // Below the range that the system hands to outgoing connections.
    constexpr int kFirstPort = 12000;
    constexpr int kBlocks = 4000;
    for (;;) {
        // Blocks start at 12000, 12004 and so on up to 27996. They don't overlap, so claiming the
        // first port covers its successors too.
        const int port = kFirstPort + 4 * QRandomGenerator::system()->bounded(kBlocks);
        if (claim("trovane-test-port-" + QByteArray::number(port)) && machine::isPortFree(port) &&
            machine::isPortFree(port + 1) && machine::isPortFree(port + 2))
            return port;
    }
}

QByteArray run(const QString& program, const QStringList& arguments)
{
    const Result<Process::Outcome> outcome = Process::run({program, arguments});
    EXPECT_OK(outcome);
    if (!outcome)
        return {};
    EXPECT_EQ(outcome->exitStatus, 0) << qPrintable(program) << ": " << outcome->errorOutput.constData();
    return outcome->output;
}

int ownProcess(const QString& program)
{
    // Entries in environ end in a zero byte. With it in the mark, a home "/tmp/a/home" does not
    // match "/tmp/a/home2".
    const QByteArray mark = "TROVANE_HOME=" + qgetenv("TROVANE_HOME") + '\0';
    for (const processes::Entry& process : processes::named(program)) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(process.id));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(mark))
            return process.id;
    }
    return 0;
}

bool hasLoaded(const QString& fileName, int process)
{
    const QString maps = process ? formatText("/proc/%d/maps", process) : QStringLiteral("/proc/self/maps");
    // Each line ends in the path of what is mapped there, the file that the name leads to: "libcurl.so.4.8.0".
    const QByteArray name = fileName.toUtf8();
    for (const QByteArray& line : files::read(maps).valueOr({}).split('\n')) {
        // A line without a slash stays whole. The dot below lets "libcurl.so.4" match
        // "libcurl.so.4.8.0" but not "libcurl.so.40".
        const QByteArray file = line.sliced(line.lastIndexOf('/') + 1);
        if (file == name || file.startsWith(name + '.'))
            return true;
    }
    return false;
}

namespace {

int parentOf(int id)
{
    // "id (name) state parent …", where the name may hold spaces and brackets.
    const QByteArray status = files::read(QStringLiteral("/proc/%1/stat").arg(id)).valueOr({});
    // From "12 (a b) S 7 1" this keeps "S 7 1", whose second field is the parent, 7. A process
    // that has gone gives 0.
    return status.mid(status.lastIndexOf(')') + 2).split(' ').value(1).toInt();
}

bool descendsFromThisProcess(int id)
{
    // The climb ends at 1 or 0, so a process that vanishes on the way counts as no descendant.
    for (; id > 1; id = parentOf(id)) {
        if (id == ::getpid())
            return true;
    }
    return false;
}

} // namespace

QList<int> homeProcesses()
{
    const QByteArray home = "TROVANE_HOME=" + qgetenv("TROVANE_HOME") + '\0';
    QList<int> found;
    for (const QString& id : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile environment("/proc/" + id + "/environ");
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(home))
            found << id.toInt();
    }
    return found;
}

QStringList strayProcesses()
{
    QStringList found;
    for (const int id : homeProcesses()) {
        // TestMain makes the parent of this process the reaper of orphans, so one whose starter
        // has ended no longer leads up to here.
        if (!descendsFromThisProcess(id))
            found << QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id));
    }
    return found;
}

} // namespace support
