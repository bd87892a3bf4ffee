#pragma once

#include "platform/Result.h"

/// The harness of `scripts/bench`. Times are in seconds.
namespace bench {

/// Measures the rows of this program. Each file in `rows/` defines it.
Result<> run();

/// Whether a row was asked for. Check it before costly work that only that row needs.
bool wants(const QString& row);

/// Records a row, which is met when `value / floor` is at most `goal`. One that was not asked for is dropped.
void report(const QString& row, double value, double floor, double goal);

using Work = std::function<Result<>()>;

/// The median time of several runs of `work`, after one that warms up. `prepare` runs before each and is not timed.
/// Let `work` fail when its answer is wrong: a fast wrong answer is no result.
Result<double> seconds(const Work& work, const Work& prepare = {}, int runs = 7);

/// Work to time, and what runs before each run of it untimed.
struct Timed {
    Work work;
    Work prepare = {};
};

/// Never fewer runs of each side of a row than this.
inline constexpr int kLeastRuns = 5;

/// The median times of a row's value and of its floor.
struct Medians {
    double value = 0;
    double floor = 0;
};

/// Times the value and the floor in turns (value, floor, value, floor…), so that both meet the same load on a shared
/// machine, at least `kLeastRuns` times each. `warms` adds a first turn of each that is not counted.
Result<Medians> inTurns(const Timed& value, const Timed& floor, int runs = 7, bool warms = true);

/// For that check.
Result<> expect(bool holds, const QString& what);

/// The middle of some times.
double median(std::vector<double> times);

/// A process's own memory in megabytes, without the files that it maps.
double ownMegabytes(int processId);

/// The most that the processes own together while `work` runs, sampled as often as the machine allows.
Result<double> peakMegabytes(const QList<int>& processes, const Work& work);

/// A path for fixtures that are costly to make, which is kept between runs.
QString cachePath(const QString& name);

/// An empty folder that is removed after the run.
QString scratchFolder(const QString& name);

} // namespace bench
