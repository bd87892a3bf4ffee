#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "platform/Dispatch.h"

/// The volumes that scanned files lie on, looked up ahead so that the window never has to ask the disk.
class SourceVolumes {
public:
    struct Facts {
        QString name;
        QString description;
    };

    SourceVolumes() = default;
    explicit SourceVolumes(const FileItemList& files); ///< Reads the disk.

    Facts of(const DXFileItem& file) const;
    bool areFileItemsInMultiVolume(const FileItemList& files) const;

private:
    QHash<QString, Facts> m_byFolder;
    bool m_hasSeveral = false;
};

struct ScanProgress {
    QString path;
    qint64 foundCount = 0;
    qint64 analyzedCount = 0; ///< 0 while files are still being found.
    qint64 totalFileSize = 0;
};

/// What the user chose, found and classified.
struct FileScan {
    AnalysisPtr analysis;
    SourceVolumes volumes;

    /// Reads the disk. Each file gets its name without the extension as the "name" of its asset.
    static FileScan of(const QStringList& paths, const std::function<void(ScanProgress)>& progress = {},
                       const CancelToken& cancel = {});
    /// The same in the background, with merged progress. After a cancel there is no completion.
    static void start(const QStringList& paths, const CancelToken& cancel, const QObject* context,
                      std::function<void(const ScanProgress&)> progress, std::function<void(FileScan)> completion);
};
