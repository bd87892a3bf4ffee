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

/// For that check.
Result<> expect(bool holds, const QString& what);

/// A process's own memory in megabytes, without the files that it maps.
double ownMegabytes(int processId);

/// A path for fixtures that are costly to make, which is kept between runs.
QString cachePath(const QString& name);

/// An empty folder that is removed after the run.
QString scratchFolder(const QString& name);

} // namespace bench
