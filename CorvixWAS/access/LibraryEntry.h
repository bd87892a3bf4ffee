#pragma once

#include "platform/Result.h"

namespace server {

/// Stored: the values are fixed.
enum class LibraryType { Local = 0, Network = 1 };

/// What the registry files and a package's "library.plist" say about one library.
struct LibraryEntry {
    QString address;
    QString dbName;
    QString descriptions;
    QString name;
    QString packageFolder;
    qint64 port = 0;
    bool isShared = false;
    LibraryType type = LibraryType::Local;
    QString mountPath;
    QString userID;
    bool isUploadable = false;
    bool isEditable = false;
    bool hasReferenceFile = false;
    QString versionNumber;
    QString projectHashValue;
    QString liveFolderHashValue;
    QString fcpxLibraryHashValue;

    static LibraryEntry fromDictionary(const QVariantMap& dictionary);

    /// The form in files and replies. It never carries a password.
    QVariantMap dictionary() const;

    bool isLocal() const { return type == LibraryType::Local; }
};

} // namespace server
