#pragma once

#include "platform/link/Message.h"

inline const QString kDownloadServiceName = QStringLiteral("com.ondrix.DownloadWorker");

/// What the application tells the agent that fetches masters into the download folder.
namespace DXDownloadService {
using ipc::Message;
inline constexpr Message<void()> start{"start"};
inline constexpr Message<void()> stop{"stop"};
inline constexpr Message<void(QString downloadID)> cancelWithDownloadID{"cancelWithDownloadID"};

/// Items became ready, so an idle agent should ask again.
inline constexpr Message<void()> itemsAvailable{"itemsAvailable"};
inline constexpr Message<void()> ping{"ping"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
} // namespace DXDownloadService

/// What that agent asks and tells the application: for each item its start, any progress, and exactly one outcome.
namespace DXDownloadJobManager {
using ipc::Message;

/// The download's ID, its destination path, its URL, and whether its library is listed. An item is handed out until
/// its start is reported.
using Item = std::tuple<QString, QString, QString, bool>;
inline constexpr Message<std::optional<Item>()> nextDownloadItem{"nextDownloadItem"};

inline constexpr Message<void(QString downloadID)> downloadStarted{"downloadStarted"};
inline constexpr Message<void(QString downloadID, qint64 receivedBytes, qint64 totalBytes)> downloading{"downloading"};
inline constexpr Message<void(QString downloadID)> downloadCompleted{"downloadCompleted"};
inline constexpr Message<void(QString downloadID, QString errorMessage)> downloadFailed{"downloadFailed"};
inline constexpr Message<void(QString downloadID)> downloadCanceled{"downloadCanceled"};
inline constexpr Message<void()> pong{"pong"};
} // namespace DXDownloadJobManager
