#pragma once

#include "app/interchange/formats/DXFCPXAnalyzer.h"
#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"

namespace interchange {

/// Brings an analysed Final Cut Pro library into a catalog: its tree, then its clips with their annotations and tags.
/// It serves one import, from one background thread at a time.
class LibraryImport {
public:
    /// Told each clip that has been dealt with, and how many those are by now.
    using Progress = std::function<void(const DXFCPXAssetItem& clip, qsizetype count)>;

    struct Outcome {
        client::FCPXLibraryPtr fcpxLibrary;
        qsizetype importCount = 0; ///< The clips dealt with, also those that failed or were left as they are.
        qsizetype failedCount = 0;
    };

    LibraryImport(client::LibraryPtr library, DXFCPXAnalyzer analysis);

    const DXFCPXAnalyzer& analysis() const { return m_analysis; }

    /// Whether the catalog has seen this library before. Never waits.
    bool isExistFCPXLibrary() const;

    /// Finds the clips that the catalog already holds. It must have succeeded before `importXMLFromFCPX`.
    Result<> checkDuplicatedMedia(const CancelToken& cancel, const Progress& progress);

    /// How many clips of the document the catalog holds, as the check found.
    qsizetype duplicateCount() const;

    /// Those clips are left alone, or with `replaceAsset` get the document's names and annotations. It fails only when
    /// it can't begin: a clip that fails is counted, and the others go on.
    Result<Outcome> importXMLFromFCPX(bool replaceAsset, const CancelToken& cancel, const Progress& progress);

private:
    Result<client::FCPXLibraryPtr> createFCPXLibrary() const;
    void createFCPXEvents(client::DXFCPXLibrary& node) const;
    void createFCPXMulticams(const client::DXFCPXLibrary& node);

    /// What the record says of the clip's place in the editor's library.
    QVariantMap metaDataOf(const DXFCPXAssetItem& clip) const;
    Result<> createAsset(const DXFCPXAssetItem& clip, const client::DXFCPXLibrary& node, const CancelToken& cancel);
    Result<> updateAsset(const DXFCPXAssetItem& clip, const QString& assetID);
    Result<> createAnnotations(const DXFCPXAssetItem& clip, const client::AssetPtr& asset);
    /// Those that the clips of the asset bring, and no others.
    Result<> createTags(const client::AssetPtr& asset, const QStringList& keywords);

    const client::LibraryPtr m_library;
    const DXFCPXAnalyzer m_analysis;
    QHash<QStringList, QString> m_duplicateIDs;            ///< By what identifies a clip.
    QHash<QString, QString> m_syncClipIDs;                 ///< From the analysis's fresh ones to those in the catalog.
    QHash<QStringList, client::AssetPtr> m_importedAssets; ///< Those made or emptied so far, by the same identity.
    QHash<QString, QStringList> m_tags;                    ///< Those set so far, by asset ID.
};

} // namespace interchange
