#pragma once

#include "app/Utils/Preference.h"

#include <QSize>

#include <array>

/// The settings of the transcoders. A "mode" is a position in the table beside it; the file holds the values.
namespace preferences {

inline const SharedPreference<bool> wantMakePreview{"want_make_lowres"};
inline const SharedPreference<bool> wantMakeCatalog{"want_make_catalog"};
inline const SharedPreference<int> transcoderType{"transcoder_type"}; ///< Not 0: an outside transcoder does the work.
inline const SharedPreference<QString> ffmpegLocation{"ffmpeg"};
inline const SharedPreference<bool> redCineUserRemoved{"user_removed_redcine"};

QString redCineLocation();

/// Also stores where the transcoder finds REDline. An empty path removes both.
void setRedCineLocation(const QString& path);

inline constexpr std::array kLowresResolutions{QSize(1920, 1080), QSize(1280, 720), QSize(960, 540), QSize(640, 360)};
int lowresResolutionMode();
void setLowresResolutionMode(int mode);
int lowresWidth();
int lowresHeight();

inline constexpr std::array kLowresVideoBitrates{256000, 512000, 1024000, 2048000, 3072000, 5120000, 10240000};
int lowresVideoBitrateMode();
void setLowresVideoBitrateMode(int mode);

/// The last one passes the source's audio through.
inline constexpr std::array kLowresAudioBitrates{32000, 64000, 128000, 192000, 256000, 0};
int lowresAudioBitrateMode();
void setLowresAudioBitrateMode(int mode);

/// Rewrites the preview sizes that earlier versions offered. Called at start-up.
void loadPreference();

} // namespace preferences
