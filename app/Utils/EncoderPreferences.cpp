/*
 * Turns positions in the preview tables into the values that are stored, and stored values back
 * into positions. The setters look a value up with `valueOfMode`; the getters go through
 * `firstMode`, which also finds a position for a number that is not in the table. The shared store
 * holds plain numbers, so its other readers need no tables. `loadPreference` has to run before the
 * getters, or an old width matches the wrong entry.
 */
#include "app/Utils/EncoderPreferences.h"

#include "platform/Paths.h"

namespace preferences {
namespace {

constexpr int kDefaultMode = 2;
constexpr int kDefaultAudioMode = 1;
// Follows the table's length, so the 0 has to stay its last entry: 6 entries give position 5.
constexpr int kPassThroughMode = kLowresAudioBitrates.size() - 1;

const SharedPreference<QString> redCine{"redcine"};
const SharedPreference<QString> redLine{"redline"};
const SharedPreference<int> width{"lowres_width"};
const SharedPreference<int> height{"lowres_height"};
const SharedPreference<int> videoBitrate{"lowres_video_bitrate", kLowresVideoBitrates[kDefaultMode]};
const SharedPreference<int> audioBitrate{"lowres_audio_bitrate", kLowresAudioBitrates[kDefaultAudioMode]};

template <typename Table>
auto valueOfMode(const Table& table, int mode)
{
    return table[mode >= 0 && mode < int(table.size()) ? mode : kDefaultMode];
}

template <typename Table, typename Test>
int firstMode(const Table& table, Test matches, int fallback)
{
    const auto found = std::ranges::find_if(table, matches);
    return found == table.end() ? fallback : int(found - table.begin());
}

} // namespace

QString redCineLocation()
{
    return redCine();
}

void setRedCineLocation(const QString& path)
{
    if (path.isEmpty()) {
        redCine.remove();
        redLine.remove();
        return;
    }
    redCine.set(path);
    // Here the user may also point at the program itself.
    redLine.set(QFileInfo(path).isFile() ? path : paths::join(path, "Contents/MacOS/REDline"));
}

int lowresResolutionMode()
{
    // Widths fall along the table, so this rounds down: 1300 gives 1280, mode 1. With nothing
    // stored the width reads as 0, which reaches no entry, and the default of 960 by 540 holds.
    return firstMode(
        kLowresResolutions, [stored = width()](const QSize& size) { return stored >= size.width(); }, kDefaultMode);
}

void setLowresResolutionMode(int mode)
{
    const QSize size = valueOfMode(kLowresResolutions, mode);
    width.set(size.width());
    height.set(size.height());
}

int lowresWidth()
{
    return kLowresResolutions[lowresResolutionMode()].width();
}

int lowresHeight()
{
    return kLowresResolutions[lowresResolutionMode()].height();
}

int lowresVideoBitrateMode()
{
    // Rates rise along the table, so this rounds up: 600000 gives 1024000, mode 2. A rate above
    // the last entry gets the default.
    return firstMode(
        kLowresVideoBitrates, [stored = videoBitrate()](int rate) { return rate >= stored; }, kDefaultMode);
}

void setLowresVideoBitrateMode(int mode)
{
    videoBitrate.set(valueOfMode(kLowresVideoBitrates, mode));
}

int lowresAudioBitrateMode()
{
    const int stored = audioBitrate();
    // Has to come first: in the search below, 0 would match 32000 and pass-through would read as
    // mode 0.
    if (stored == 0)
        return kPassThroughMode;
    return firstMode(
        kLowresAudioBitrates, [stored](int rate) { return rate >= stored; }, kDefaultAudioMode);
}

void setLowresAudioBitrateMode(int mode)
{
    audioBitrate.set(valueOfMode(kLowresAudioBitrates, mode));
}

void loadPreference()
{
    // 800 becomes 960 and 480 becomes 640. Left as they are, 800 would read as mode 3, and 480,
    // below every width, as the default mode 2.
    if (width() == 800)
        setLowresResolutionMode(2);
    else if (width() == 480)
        setLowresResolutionMode(3);
}

} // namespace preferences
