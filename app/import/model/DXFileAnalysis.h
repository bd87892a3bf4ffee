#pragma once

#include "app/Utils/DXFileManager.h"

#include <QSet>
#include <array>

using FileItemList = QList<FileItemPtr>;

/// The kinds, in the order in which the sheets list them.
inline constexpr std::array kMediaTypes{MediaType::Video, MediaType::Audio, MediaType::Image, MediaType::Document,
                                        MediaType::Extra};

/// One value for each kind of media.
template <typename T>
class PerKind {
public:
    T& operator[](MediaType kind) { return m_values.at(static_cast<size_t>(kind)); }
    const T& operator[](MediaType kind) const { return m_values.at(static_cast<size_t>(kind)); }

private:
    std::array<T, kMediaTypes.size()> m_values{};
};

qint64 fileSizeWithFileItems(const FileItemList& items);
QString pathOf(const ScannedItem& item);
/// Each folder replaced by the files below it, and each file taken once.
FileItemList fileItemsIn(const QList<ScannedItem>& items);

/// Sorts a scanned tree into kinds, and takes each RED clip once, by its first span. For one thread at a time.
class DXFileAnalysis {
public:
    /// Told each item's path once it is counted. False ends the walk, and leaves a partial analysis.
    using Handler = std::function<bool(const QString& path, const DXFileAnalysis& soFar)>;

    explicit DXFileAnalysis(QList<ScannedItem> roots, const Handler& handler = {});

    const QList<ScannedItem>& fileDirectoryItems() const { return m_roots; }
    /// The files that become assets, by name: all of them, or those of a kind.
    const FileItemList& fileItems() const { return m_fileItems; }
    const FileItemList& fileItems(MediaType kind) const { return m_byKind[kind]; }
    /// Every span of every RED clip: first spans come before the later ones of their folder.
    const FileItemList& redFileItems() const { return m_redFileItems; }

    qint64 directoryCount() const { return m_directoryCount; }
    qint64 fileCount() const { return m_fileCount; }
    qint64 totalCount() const { return m_directoryCount + m_fileCount; }
    qint64 totalFileSize() const { return m_totalFileSize; }

    /// Takes files and whole folders out of the tree and the lists. A clip's later spans go with its first.
    void removeItems(const QList<ScannedItem>& items);

    /// What the spans of one RED clip have in common.
    static QString clipKey(const DXFileItem& span);

private:
    bool analyze(const DirectoryItemPtr& folder, const Handler& handler);
    bool analyze(const FileItemPtr& file, const Handler& handler);
    void collectREDClips(const FileItemList& files);
    void add(const FileItemPtr& file, MediaType kind);
    void sortLists();
    void prune(const std::function<bool(const ScannedItem&)>& leaves);

    QList<ScannedItem> m_roots;
    FileItemList m_fileItems;
    PerKind<FileItemList> m_byKind;
    FileItemList m_redFileItems;
    qint64 m_directoryCount = 0;
    qint64 m_fileCount = 0;
    qint64 m_totalFileSize = 0;
};

using AnalysisPtr = std::shared_ptr<DXFileAnalysis>;
