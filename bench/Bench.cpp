/*
 * Times work against a floor and prints each wanted row to standard output as "row: " and a JSON
 * object. The program's arguments choose the rows. Timing is done either on one piece of work
 * alone or on several sides in turns, where the forms for two and three sides hand over to the one
 * that takes a vector. A failure in prepared or timed work ends that measurement at once and is
 * returned in place of a figure. The remaining helpers sample the memory of processes and provide
 * databases and folders for the rows.
 */
#include "bench/Bench.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/sqlite/Database.h"

#include <atomic>
#include <thread>

namespace bench {

bool wants(const QString& row)
{
    // The first argument is the program itself and is dropped. With no others, every row is
    // wanted; otherwise the name must match exactly.
    const QStringList asked = QCoreApplication::arguments().mid(1);
    return asked.isEmpty() || asked.contains(row);
}

void report(const QString& row, double value, double floor, std::optional<double> goal)
{
    if (!wants(row))
        return;
    // A value of 3 over a floor of 2 gives the ratio 1.5. Without a goal the key stays in the map
    // with a null value.
    const QVariantMap result{{"name", row},
                             {"value", value},
                             {"floor", floor},
                             {"ratio", value / floor},
                             {"goal", goal ? QVariant(*goal) : QVariant::fromValue(nullptr)}};
    std::printf("row: %s\n", json::serialize(result).constData());
    // Output into a pipe is buffered, so without the flush a reader would get the row late, or not
    // at all if the program crashed.
    std::fflush(stdout);
}

void reportAgainstDesign(const QString& row, double value, double floor, double design, double goal,
                         QString physicalRow)
{
    const QString designRow = row + "-design";
    if (physicalRow.isEmpty())
        physicalRow = row;
    // For the row "open" with no `physicalRow`, the names are "open" and "open-design". Asking for
    // either passes this check, and the loop below prints only what was asked for.
    if (!wants(physicalRow) && !wants(designRow))
        return;
    // With value 6, floor 2 and design 4, this row has the ratio 3, while the design's row has the
    // ratio 1.5 and the `limitRatio` 3.
    const QVariantMap physical{{"name", physicalRow},
                               {"value", value},
                               {"floor", floor},
                               {"ratio", value / floor},
                               {"goal", QVariant::fromValue(nullptr)}};
    // The design's row carries the floor in one process too, so that a table can show both ratios on one line.
    const QVariantMap designed{{"name", designRow},          {"value", value}, {"floor", design},
                               {"ratio", value / design},    {"goal", goal},   {"limit", floor},
                               {"limitRatio", value / floor}};
    for (const QVariantMap& result : {physical, designed}) {
        if (wants(result["name"].toString()))
            std::printf("row: %s\n", json::serialize(result).constData());
    }
    std::fflush(stdout);
}

Result<double> seconds(const Work& work, const Work& prepare, int runs)
{
    std::vector<double> times;
    // Run 0 is the warm-up, so 7 runs call `work` eight times and keep seven times. A failure in
    // the warm-up counts like any other.
    for (int run = 0; run <= runs; ++run) {
        if (prepare)
            RETURN_IF_FAILED(prepare());
        const auto start = std::chrono::steady_clock::now();
        RETURN_IF_FAILED(work());
        if (run > 0)
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median(times);
}

double median(std::vector<double> times)
{
    // The vector is the function's own copy, so the caller's order is kept. An even number of
    // times gives the upper of the two middle ones: 1, 2, 3, 4 gives 3. No times give NaN.
    std::ranges::sort(times);
    return times.empty() ? qQNaN() : times[times.size() / 2];
}

Result<std::vector<double>> inTurns(const std::vector<Timed>& sides, int runs, bool warms)
{
    // With BENCH_TURNS set, each turn is written to the error stream with the wall clock's seconds at its start, so
    // that it can be laid beside a recording of the disk or of the scheduler.
    const bool isTold = qEnvironmentVariableIsSet("BENCH_TURNS");
    const auto once = [isTold](const Timed& timed, size_t side) -> Result<double> {
        if (timed.prepare)
            RETURN_IF_FAILED(timed.prepare());
        // The wall clock only tells when the turn began and is read before the timed span. The
        // length comes from the steady clock, which does not jump when the system time is set.
        const qint64 began =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const auto start = std::chrono::steady_clock::now();
        RETURN_IF_FAILED(timed.work());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Written after the time was taken, so the output is not part of it. Sides from the third
        // on are all called "beside".
        if (isTold) {
            const char* name = side == 0 ? "value" : side == 1 ? "floor" : "beside";
            std::fprintf(stderr, "turn: %s %.6f %.6f\n", name, double(began) / 1e6, seconds);
        }
        return seconds;
    };
    // BENCH_RUNS asks for more turns of each than a row's own, as a profile of its processes over thousands needs.
    const int asked = qEnvironmentVariableIntValue("BENCH_RUNS");
    std::vector<std::vector<double>> times(sides.size());
    // An unset BENCH_RUNS reads as 0 and so changes nothing. With `runs` 3, the least of 5
    // applies: turns 0 to 4 count, and turn -1 comes before them if `warms` is set.
    for (int run = warms ? -1 : 0; run < std::max({runs, kLeastRuns, asked}); ++run) {
        // Every other turn runs its sides backwards: value, floor, then floor, value.
        const bool isBackwards = (run + 1) % 2 == 1;
        // Turn -1 runs forwards, turn 0 backwards, turn 1 forwards. Backwards, three sides run as
        // 2, 1, 0.
        for (size_t step = 0; step < sides.size(); ++step) {
            const size_t side = isBackwards ? sides.size() - 1 - step : step;
            const auto time = once(sides[side], side);
            RETURN_IF_FAILED(time);
            // Stored by side and not by step, so the medians come out in the order given,
            // whichever way a turn ran.
            if (run >= 0)
                times[side].push_back(*time);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& side : times)
        medians.push_back(median(std::move(side)));
    return medians;
}

Result<Medians> inTurns(const Timed& value, const Timed& floor, int runs, bool warms)
{
    const auto medians = inTurns(std::vector<Timed>{value, floor}, runs, warms);
    RETURN_IF_FAILED(medians);
    // `beside` keeps its default of 0 here, as there is no third side.
    return Medians{(*medians)[0], (*medians)[1]};
}

Result<Medians> inTurns(const Timed& value, const Timed& floor, const Timed& beside, int runs, bool warms)
{
    const auto medians = inTurns(std::vector<Timed>{value, floor, beside}, runs, warms);
    RETURN_IF_FAILED(medians);
    return Medians{(*medians)[0], (*medians)[1], (*medians)[2]};
}

Result<> expect(bool holds, const QString& what)
{
    // Work can return this directly: a check that fails on "3 rows" ends the measurement with
    // "Expected 3 rows".
    return holds ? Result<>() : Error{"Bench", 1, "Expected " + what};
}

double ownMegabytes(int processId)
{
    // Linux gives RssAnon in kB, so 204800 becomes 200. If the process is gone or the line is
    // missing, the result is NaN.
    const QString status = files::read(QString("/proc/%1/status").arg(processId)).valueOr({});
    const auto kilobytes = QRegularExpression(R"(RssAnon:\s*(\d+))").match(status);
    return kilobytes.hasMatch() ? kilobytes.captured(1).toDouble() / 1024 : qQNaN();
}

Result<double> peakMegabytes(const QList<int>& processes, const Work& work)
{
    std::atomic<bool> done = false;
    double peak = 0;
    std::jthread sampler([&] {
        while (!done) {
            double sum = 0;
            for (const int process : processes)
                sum += ownMegabytes(process);
            // If one process can't be read, the sum is NaN. The comparison with NaN is false, so
            // `peak` keeps its value and that sample is dropped. The order of the arguments
            // matters for this.
            peak = std::max(peak, sum);
            std::this_thread::yield();
        }
    });
    const Result<> worked = work();
    // Set before the result of the work is checked, so the sampler also ends when the work failed.
    done = true;
    // `peak` is a plain double that the sampler writes; it may be read only after this join. Work
    // that ends before the first sample gives 0.
    sampler.join();
    RETURN_IF_FAILED(worked);
    return peak;
}

Result<std::unique_ptr<sqlite::Database>> durableDatabase(const QString& path, const QString& schema)
{
    auto database = sqlite::Database::open(path, sqlite::Database::Durability::SurvivesPowerLoss);
    RETURN_IF_FAILED(database);
    // The caller gets the database only if the whole schema ran; otherwise the error is returned.
    RETURN_IF_FAILED((*database)->executeScript(schema));
    return database;
}

QString cachePath(const QString& name)
{
    // Found from the program's own folder, not the working directory: a program in "/b/bin" uses
    // "/b/bench-cache". Only the folder is made here; the fixture is left to the caller.
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../bench-cache");
    QDir().mkpath(folder);
    return folder + '/' + name;
}

QString scratchFolder(const QString& name)
{
    const QString folder = folders::temporary() + '/' + name;
    // Clears what an earlier run left under this name. A second call with the same name therefore
    // also empties the folder that the first one gave out.
    files::discard(folder);
    QDir().mkpath(folder);
    return folder;
}

} // namespace bench
