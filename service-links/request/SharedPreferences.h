#pragma once

#include "platform/Settings.h"

/// "preference.plist": the settings that the application writes and the server and the agents read.
/// Every read sees the file as it is now. Any thread.
namespace sharedPreferences {

inline const QString kWantMakeLowres = QStringLiteral("want_make_lowres");
inline const QString kRunWorkflowFCPX = QStringLiteral("run_workflow_fcpx");
inline const QString kRunWorkflowWatchFolder = QStringLiteral("run_workflow_watchfolder");
inline const QString kRunWorkflowRemote = QStringLiteral("run_workflow_remote_trovanepro");
inline const QString kTranscoderType = QStringLiteral("transcoder_type");
inline const QString kLowresWidth = QStringLiteral("lowres_width");
inline const QString kLowresHeight = QStringLiteral("lowres_height");
inline const QString kLowresVideoBitrate = QStringLiteral("lowres_video_bitrate");
inline const QString kLowresAudioBitrate = QStringLiteral("lowres_audio_bitrate");

Settings& settings();

/// A missing file or key counts as 0.
qint64 integer(const QString& key);
bool isOn(const QString& key);

/// Whether preview and transcode jobs are left to a program outside the system.
bool usesOutsideTranscoder();

} // namespace sharedPreferences
