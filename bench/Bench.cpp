#include "bench/Bench.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Json.h"

namespace bench {

bool wants(const QString& row)
{
    const QStringList asked = QCoreApplication::arguments().mid(1);
    return asked.isEmpty() || asked.contains(row);
}

void report(const QString& row, double value, double floor, double goal)
{
    if (!wants(row))
        return;
    const QVariantMap result{
        {"name", row}, {"value", value}, {"floor", floor}, {"ratio", value / floor}, {"goal", goal}};
    std::printf("row: %s\n", json::serialize(result).constData());
    std::fflush(stdout);
}

Result<double> seconds(const Work& work, const Work& prepare, int runs)
{
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        if (prepare)
            RETURN_IF_FAILED(prepare());
        const auto start = std::chrono::steady_clock::now();
        RETURN_IF_FAILED(work());
        if (run > 0)
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

Result<> expect(bool holds, const QString& what)
{
    return holds ? Result<>() : Error{"Bench", 1, "Expected " + what};
}

double ownMegabytes(int processId)
{
    const QString status = files::read(QString("/proc/%1/status").arg(processId)).valueOr({});
    const auto kilobytes = QRegularExpression(R"(RssAnon:\s*(\d+))").match(status);
    return kilobytes.hasMatch() ? kilobytes.captured(1).toDouble() / 1024 : qQNaN();
}

QString cachePath(const QString& name)
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../bench-cache");
    QDir().mkpath(folder);
    return folder + '/' + name;
}

QString scratchFolder(const QString& name)
{
    const QString folder = folders::temporary() + '/' + name;
    files::discard(folder);
    QDir().mkpath(folder);
    return folder;
}

} // namespace bench
