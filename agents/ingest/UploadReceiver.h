#pragma once

#include "CorvixWAS/access/HttpRules.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/FileDescriptor.h"

namespace server {

/// Stores the files of one form in a folder of a package. Each is built under a temporary name and gets its own only
/// when it is whole. A master is never replaced: the same content again is taken as delivered, other content is
/// refused with 409. Other files are replaced, by those who may change the library's assets. Each file keeps who sent
/// it, so that an uploader can take back their own files and nobody else's.
class UploadReceiver final : public http::FormReceiver {
public:
    /// Whether files other than masters that are there already may be replaced. When not, as for users who may not
    /// edit, a picture is refused with 403 unless it is new and belongs to a master that its sender sent.
    enum class Replacing { Allowed, Refused };

    UploadReceiver(LibraryPackage package, MediaFolder kind, QString relativeFolder, QString senderID,
                   Replacing replacing = Replacing::Allowed);
    ~UploadReceiver() override;

    void beginField(const Field& field) override;
    void receive(QByteArrayView bytes) override;
    http::ServerResponse finish() override;

private:
    /// Whether a master of one of these names lies in the folder of the upload, sent by this sender.
    bool isOwnMaster(const QStringList& names) const;
    void openFile(const QString& path);
    void completeFile();
    void discardFile();
    void fail(HttpStatus status, const QByteArray& text = {});

    const LibraryPackage m_package;
    const MediaFolder m_kind;
    const QString m_relativeFolder;
    const QString m_senderID;
    const Replacing m_replacing;

    FileDescriptor m_file; ///< Open while a field is being stored.
    QString m_temporaryPath;
    QString m_path;

    bool m_hadFile = false;
    HttpStatus m_status = HttpOK;
    QByteArray m_text; ///< Says why, with a status other than 200.
};

} // namespace server
