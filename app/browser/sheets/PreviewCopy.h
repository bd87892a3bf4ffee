#pragma once

#include "platform/Dispatch.h"
#include "platform/Result.h"

/// Copies preview movies into a folder, one after another, and never over a file that is there.
namespace previewcopy {

struct Progress {
    QString name; ///< Of the copy being made.
    qsizetype index = 0;
    qint64 copied = 0;
    qint64 fileSize = 0;
    qint64 allCopied = 0;
    qint64 allFileSize = 0;
};

/// The free path in the folder for that preview's copy. Editors expect ".mov", so that takes the place of ".mp4".
QString destinationPath(const QString& preview, const QString& folder);

/// Stops at the first failure, whose description is fit for an alert; finished copies stay. It waits.
Result<> copyPreviews(const QStringList& previews, const QString& folder,
                      const std::function<void(const Progress&)>& report, const CancelToken& cancel);

} // namespace previewcopy
