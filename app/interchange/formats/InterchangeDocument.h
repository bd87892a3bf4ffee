#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QStringList>
#include <QVariantMap>

namespace interchange {

/// One asset, as a document takes it. Each format reads what it has a place for.
struct Medium {
    QString path;      ///< The file that the editor is to use.
    QString proxyPath; ///< Its preview, where both are handed over.
    QString assetUID;
    QString name;
    QString fileExtension;
    QVariantMap mediaInfo; ///< As `DXMediaInfo::mediaInfoForFCPXWithPath` gives it.
    QVariantMap metaData;  ///< The asset's record.
    QStringList keywords;
    client::AnnotationList annotations;

    /// With the ID, name, extension, record and tags filled in.
    static Medium ofAsset(const client::DXAsset& asset);
};

/// A document for another program, filled one medium after another. One thread uses it at a time.
class InterchangeDocument {
public:
    virtual ~InterchangeDocument() = default;

    /// False when the format has no clip for such a medium.
    virtual bool addMediaWithURL(const Medium& medium) = 0;

    /// The bytes of the file.
    virtual QByteArray data() const = 0;

    /// The annotations passed over so far, as the format has no way to write their times.
    virtual qsizetype leftOutAnnotationCount() const { return 0; }

    /// Replaces the file atomically.
    Result<> writeToFile(const QString& path) const;
};

} // namespace interchange
