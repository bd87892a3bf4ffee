/*
 * Wraps one registry entry, a map of loosely typed values, and gives its fields out as texts,
 * numbers and flags. The entry is stored once at construction and no getter changes it. Each
 * getter looks its key up anew through one of two private helpers, which do the conversion.
 */
#pragma once

#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

/// Reads a library's registry entry. A missing key gives an empty text, 0 or false.
class LibraryEntry {
public:
    explicit LibraryEntry(QVariantMap entry) : m_entry(std::move(entry)) {}

    QString addressForLibrary() const { return text(kDXLibraryAddress); }
    QString dbNameForLibrary() const { return text(kDXLibraryDatabaseName); }
    QString descriptionForLibrary() const { return text(kDXLibraryDescription); }
    QString nameForLibrary() const { return text(kDXLibraryName); }
    QString packageFolderForLibrary() const { return text(kDXLibraryPackageFolder); }
    QString mountPath() const { return text("mountpath"); }
    QString userID() const { return text("userid"); }
    QString userPassword() const { return text("userpassword"); }
    QString versionNumberForLibrary() const { return text(kDXVersionInfo); }
    QString projectHashValueForLibrary() const { return text(kDXResponseKeyProjectHash); }
    QString liveFolderHashValueForLibrary() const { return text(kDXResponseKeyLiveFolderHash); }
    QString fcpxLibraryHashValueForLibrary() const { return text(kDXResponseKeyFCPXLibraryHash); }

    // A stored 0 and a missing key look the same here, so a caller that wants a default port has
    // to put it in place of 0 itself.
    int portForLibrary() const { return integer(kDXLibraryPort); }
    int dbPortForLibrary() const { return integer(kDXLibraryDatabasePort); }
    int typeForLibrary() const { return integer(kDXLibraryType); }

    // Flags are kept as numbers, and any value but 0 counts as set: 1 and 2 both give true.
    bool sharedForLibrary() const { return integer(kDXLibraryShared) != 0; }
    bool isUploadableForLibrary() const { return integer("uploadable") != 0; }
    bool isEditableForLibrary() const { return integer("editable") != 0; }
    bool hasReferenceFileForLibrary() const { return integer("hasreffile") != 0; }

private:
    // A stored number comes back as its decimal digits; a nested map or list gives an empty text.
    QString text(const QString& key) const { return m_entry.value(key).toString(); }
    int integer(const QString& key) const { return static_cast<int>(values::toInteger(m_entry.value(key))); }

    QVariantMap m_entry;
};
