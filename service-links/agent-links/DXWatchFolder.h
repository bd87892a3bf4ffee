#pragma once

#include <QVariantMap>

/// A folder whose new files are imported by themselves. The application keeps the list; the agent does the watching.
struct DXWatchFolder {
    /// Both are stored: the values are fixed.
    enum class WatchType {
        Media = 0,  ///< Every file is imported.
        Sidecar = 1 ///< Property lists name the files to import and carry their catalog data.
    };
    enum class ImportType {
        Reference = 0, ///< The file moves to `storeToPath` and is catalogued there.
        Copy = 1       ///< The file moves into the library.
    };

    QString path;
    QString library; ///< Its database name.
    QString project;
    QString group;
    WatchType watchType = WatchType::Media;
    ImportType importType = ImportType::Copy;
    QString storeToPath;

    static DXWatchFolder watchFolderWithDictionary(const QVariantMap& dictionary);
    QVariantMap watchFolderDictionary() const;

    /// Whether both watch the same folder, whatever they do with its files.
    bool isEqualToFolder(const DXWatchFolder& other) const { return path == other.path; }
    bool operator==(const DXWatchFolder&) const = default;
};
