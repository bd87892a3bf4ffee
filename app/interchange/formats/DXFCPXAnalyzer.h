#pragma once

#include "app/interchange/formats/FCPXElements.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "platform/Result.h"
#include "service-links/file-types/FileTypes.h"

#include <QDateTime>

namespace interchange {

/// A media file among the resources, or one use of it as a clip. A time that the document leaves out is 0.
struct DXFCPXAssetItem {
    QString assetID; ///< The resource's, such as "r2".
    QString name;
    QString path;     ///< Empty unless the document names a file on this computer.
    QString assetUID; ///< The editor's identifier of the medium.
    DXFCPXTime start;
    DXFCPXTime duration;

    // Of clips only.
    DXFCPXTime originStart; ///< These two are the resource's.
    DXFCPXTime originDuration;
    QString eventUID;
    QList<DXFCPXMark> annotations; ///< Inside a multicam or sync clip: those of that clip, on its time line.
    MediaType assetType = MediaType::Extra;
    bool isOnline = false;
    qint64 fileSize = 0;
    QDateTime createDate;

    // Of clips inside a multicam or sync clip only.
    client::MulticamType multicamType = client::MulticamType::Multicam;
    QString multicamName;
    QString multicamUID;
    QString multicamAngleUID;
    DXFCPXTime offset;
    DXFCPXTime multicamStart;
    DXFCPXTime baseStart; ///< In a sync clip, the start of the clip that `offset` counts from.

    bool isMulticam() const { return !multicamUID.isEmpty(); }
};

/// Positions in `DXFCPXAnalyzer::fcpAssetClipItems`.
using ClipIndexes = QList<qsizetype>;

struct DXFCPXMulticamAngleItem {
    QString angleID;
    QString angleName;
};

struct DXFCPXMulticamItem {
    QString multicamUUID; ///< A sync clip has none of its own, and gets a fresh one at each analysis.
    QString multicamName;
    client::MulticamType multicamType = client::MulticamType::Multicam;
    QString eventUID; ///< The last event that uses it; empty when none does.
    QList<DXFCPXMulticamAngleItem> angleItems;
    ClipIndexes assetClipItems;
};

struct DXFCPXEventItem {
    QString eventUUID;
    QString eventName;
    ClipIndexes assetClipItems;     ///< With those inside its multicam and sync clips.
    QList<qsizetype> multicamItems; ///< Positions in `DXFCPXAnalyzer::fcpMulticamItems`, one for each use.
};

struct DXFCPXLibraryItem {
    QString libraryUUID;
    QString libraryName;
    QString libraryPath;
};

/// What an FCPXML document says of a Final Cut Pro library. Clips that lie only in its projects are passed over.
/// The functions read the disk, on the caller's thread.
struct DXFCPXAnalyzer {
    DXFCPXLibraryItem fcpLibraryItem;
    QList<DXFCPXEventItem> fcpEventItems;
    QList<DXFCPXAssetItem> fcpAssetClipItems;
    QList<DXFCPXMulticamItem> fcpMulticamItems;
    qsizetype projectClipCount = 0; ///< The clips inside the events' projects, which are not imported.
    qsizetype refusedCount = 0;     ///< The elements passed over because a time of theirs can't be read.

    /// Told each item's path and how many there are so far. False ends the analysis with what it has.
    using AnalyzingHandler = std::function<bool(const QString& path, qsizetype count)>;

    /// Fails for a text that is no FCPXML, has no event, or names a library bundle that can't be read.
    static Result<DXFCPXAnalyzer> fcpAnalysisWithXML(const QByteArray& text, const AnalyzingHandler& handler = {});

    /// The identifier in the settings of the bundle that the document names.
    static Result<QString> analyzeLibraryIDWithFCPXML(const QByteArray& text);

    /// Only the resources that have an ID and a source, of any FCPXML document: from version 1.9 on the source is that
    /// of the original media's representation, before it the asset's own. Fails when it has no asset at all.
    static Result<QList<DXFCPXAssetItem>> fcpAssetItemsWithXML(const QByteArray& text,
                                                               const AnalyzingHandler& handler = {});

    /// The name, start and annotations of the first "asset-clip" at any depth, else of the first "clip".
    static Result<DXFCPXAssetItem> firstClipWithXML(const QByteArray& text);
};

} // namespace interchange
