#pragma once

#include "platform/Result.h"

/// The harness of `scripts/bench`. Times are in seconds.
namespace sqlite {
class Database;
}

namespace bench {

/// Measures the rows of this program. Each file in `rows/` defines it.
Result<> run();

/// Whether a row was asked for. Check it before costly work that only that row needs.
bool wants(const QString& row);

/// Records a row, which is met when `value / floor` is at most `goal`. One without a goal is a figure, shown beside the
/// rows that have one. One that was not asked for is dropped.
void report(const QString& row, double value, double floor, std::optional<double> goal);

/// Records a row whose goal is set against the limit of the product's design (`Design.h`), and its floor in one
/// process as the physical limit beside it: the row `row-design`, which holds the goal, and the figure `physicalRow`,
/// `row` unless said. Both are measured when either was asked for; each is recorded when it was.
void reportAgainstDesign(const QString& row, double value, double floor, double design, double goal,
                         QString physicalRow = {});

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

/// Nor fewer than this where a turn reads or writes the disk, which other programs keep busy by spells.
inline constexpr int kDiskRuns = 9;

/// The median times of a row's value and of its floor.
struct Medians {
    double value = 0;
    double floor = 0;
    double beside = 0; ///< A third side, when there is one: a second floor, or the base of a growth.
};

/// Times the value and the floor in turns, so that both meet the same load on a shared machine, at least `kLeastRuns`
/// times each. Each turn runs its sides in the order opposite to the turn before (value, floor, floor, value…), so
/// that neither always follows the other. `warms` adds a first turn of each that is not counted.
Result<Medians> inTurns(const Timed& value, const Timed& floor, int runs = kDiskRuns, bool warms = true);

/// The same with a third side in the same turns (value, floor, beside, beside, floor, value…).
Result<Medians> inTurns(const Timed& value, const Timed& floor, const Timed& beside, int runs = kDiskRuns,
                        bool warms = true);

/// The medians of any number of sides timed so, in the order given.
Result<std::vector<double>> inTurns(const std::vector<Timed>& sides, int runs = kDiskRuns, bool warms = true);

/// For that check.
Result<> expect(bool holds, const QString& what);

/// The middle of some times.
double median(std::vector<double> times);

/// A process's own memory in megabytes, without the files that it maps.
double ownMegabytes(int processId);

/// The most that the processes own together while `work` runs, sampled as often as the machine allows.
Result<double> peakMegabytes(const QList<int>& processes, const Work& work);

/// A floor's own database at `path`, made by `schema`, each change of which is on the disk when it ends, as the
/// document server's are.
Result<std::unique_ptr<sqlite::Database>> durableDatabase(const QString& path, const QString& schema);

/// A path for fixtures that are costly to make, which is kept between runs.
QString cachePath(const QString& name);

/// An empty folder that is removed after the run.
QString scratchFolder(const QString& name);

} // namespace bench
