#pragma once

#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/link/Message.h"

inline const QString kFileCopyServiceName = QStringLiteral("com.ondrix.FileCopyWorker");

/// The domain and code of the file copy agent's own errors.
inline const QString kCopyAgentErrorDomain = QStringLiteral("DXCopyAgent");
inline constexpr int kCopyAgentErrorCode = 2000;

/// Where the agent builds the copy that becomes `destination`. A client whose agent was killed discards it.
inline QString fileCopyStagingPath(const QString& destination)
{
    return paths::join(paths::parent(destination), ".partial-" + MD5String(destination).left(12));
}

/// What clients ask of the file copy agent.
namespace DXCopyEngine {
using ipc::Message;

/// Answers when the copy has ended. The bookmark is the destination's. Copies may be asked for while others still
/// run: the agent copies their bytes one after another, each while the copies before are flushed.
inline constexpr Message<void(QString from, QString to, QByteArray bookmarkData)> copyFileAtPath{"copyFileAtPath"};
inline constexpr Message<void()> cancel{"cancel"};
inline constexpr Message<void()> startAllBookmarks{"startAllBookmarks"};
} // namespace DXCopyEngine

/// What the file copy agent tells and asks its client.
namespace DXCopyManager {
using ipc::Message;
/// Of the copy to `to`, which names it among those asked for.
inline constexpr Message<void(QString to, double percent, qint64 bytesCopied)> updateProgress{"updateProgress"};
inline constexpr Message<void(QString to, Result<> outcome)> reportResult{"reportResult"};

/// A bookmark of the same place that the agent can use; empty when the place is gone.
inline constexpr Message<QByteArray(QByteArray bookmarkData)> resolveBookmarkData{"resolveBookmarkData"};
} // namespace DXCopyManager
