#pragma once

#include "CorvixWAS/access/DXUser.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/mongo/Client.h"

namespace server {

/// The files of one asset. The document's paths are checked again here, whoever stored them.
class AssetFiles {
public:
    AssetFiles(QVariantMap document, LibraryPackage package);

    /// The full path of its item in that folder; empty when it has none, or one that leads astray.
    QString path(MediaFolder kind) const;

    /// The file that holds its media: the master, or the source that a reference links to. Empty when there is none.
    QString mediaFile() const;

    /// Shows the document's tags and colour in the file manager too. Tags are only ever added, and "no colour" is
    /// written only when asked for. A file that takes no tags is no failure.
    enum class NoColor { LeavesFile, ClearsFile };
    void mirrorLabelsOnto(const QString& file, NoColor noColor) const;

    /// Removes the source file of a reference. Only a refusal (35) is a failure.
    Result<> removeOriginal(const DXUser& requestor) const;

    /// Fails with 3 when the document names a folder as its master, thumbnail or preview, or when a user who is not an
    /// administrator names a master that another user sent, or that another record holds and they did not send: the
    /// records of others, as one made before the file came, hold nothing against its sender. Fails with 35 when a
    /// reference comes to name a source that the user may not reach. `stored` is the document before an update, whose
    /// items stay as they are; empty at creation.
    Result<> checkNamedItems(const QVariantMap& stored, const DXUser& requestor, const mongo::Collection& assets) const;

    /// Fails with 3 when a user who is not an administrator completes a master that another user sent: a record that
    /// named the file before it came never takes it from its sender. A master that came by another way, as through a
    /// mounted volume, tells no sender and may be completed by anyone who may upload.
    Result<> checkCompletion(const DXUser& requestor) const;

    /// Removes what the package holds of the asset, stopping at the first item that stays (22). A plain folder, or an
    /// item that another record names too, is left where it is: a record names its own files, never a tree of others.
    Result<> removeFromPackage(const mongo::Collection& assets) const;

    /// Once the record has gone: removes a thumbnail or preview that the server finished making between the removal of
    /// the package's files and the record's, when it still found the record there and kept the picture.
    void removePicturesMadeMeanwhile(const mongo::Collection& assets) const;

    /// Whether another asset of the collection has the same item in that folder.
    Result<bool> isSharedWithAnother(MediaFolder kind, const mongo::Collection& assets) const;

    /// Removes its single files that the requestor sent and no other asset has. An uploader can name any path, and
    /// must not get to delete other people's media by taking an upload back.
    Result<> removeOwnFiles(const DXUser& requestor, const mongo::Collection& assets) const;

    /// Whether a record of the collection is a reference whose source is spelled as one of these paths. No when the
    /// database can't tell.
    static bool isReferencedFile(const mongo::Collection& assets, const QStringList& paths);

private:
    Result<> checkNamedSource(const QVariantMap& stored, const DXUser& requestor) const;

    QVariantMap m_document;
    LibraryPackage m_package;
};

} // namespace server
