#include "agents/ingest/UploadReceiver.h"

#include "platform/FileCompare.h"
#include "platform/FileSender.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "service-links/request/ResponseEnvelope.h"

#include <QJsonDocument>

#include <fcntl.h>

namespace server {

namespace {

const QByteArray kDifferentMaster = "A different file of this name is in the library already.";

/// The names that a master may have whose picture of this kind has this name: "clip.mov" for the thumbnail
/// "clip.mov.jpg", the preview movie "clip.mov.mp4" and the preview of the image "clip.mov". A catalog belongs to an
/// asset by its ID, which no file name tells.
QStringList masterNamesOf(MediaFolder kind, const QString& name)
{
    const auto without = [&](QStringView extension) {
        return name.endsWith(extension, Qt::CaseInsensitive) ? QStringList{name.chopped(extension.size())}
                                                             : QStringList();
    };
    switch (kind) {
    case MediaFolder::Thumbnail:
        return without(u".jpg");
    case MediaFolder::Preview:
        return without(u".mp4") << name;
    case MediaFolder::Master:
    case MediaFolder::Catalog:
        return {};
    }
    Q_UNREACHABLE();
}

/// Why a file could not be stored, as the catalog server's envelope, so that the sender can say what to do.
QByteArray storageFailure(const Error& error)
{
    logLine("%@", error);
    const bool isFull = error.is(kPosixErrorDomain, ENOSPC) || error.is(kPosixErrorDomain, EDQUOT);
    const QString message = isFull ? "The library's disk is full. Make room on it, then send the file again."
                                   : "The file could not be stored in the library.";
    const QVariantMap envelope = ResponseEnvelope().addErrorDomain({}, ErrorCodeCreate, message).toMap();
    return QJsonDocument::fromVariant(envelope).toJson(QJsonDocument::Compact);
}

} // namespace

UploadReceiver::UploadReceiver(LibraryPackage package, MediaFolder kind, QString relativeFolder, QString senderID,
                               Replacing replacing)
    : m_package(std::move(package)), m_kind(kind), m_relativeFolder(std::move(relativeFolder)),
      m_senderID(std::move(senderID)), m_replacing(replacing)
{}

UploadReceiver::~UploadReceiver()
{
    discardFile();
}

void UploadReceiver::beginField(const Field& field)
{
    completeFile();
    if (field.fileName.isEmpty() || m_status != HttpOK)
        return;
    const auto name = PathComponent::from(paths::fileName(field.fileName));
    const auto path = name ? m_package.mediaPath(m_kind, paths::join(m_relativeFolder, name->text())) : std::nullopt;
    if (!path)
        return fail(HttpBadRequest);

    m_hadFile = true;
    // A master that is there already is still received, to tell a second delivery of it from another file.
    if (m_kind != MediaFolder::Master && m_replacing == Replacing::Refused) {
        if (files::isOccupied(*path)) {
            logLine("Not allowed to replace %@", *path);
            return fail(HttpForbidden);
        }
        if (!isOwnMaster(masterNamesOf(m_kind, name->text()))) {
            logLine("Not allowed to add a picture to the asset of another user : %@", *path);
            return fail(HttpForbidden);
        }
    }
    openFile(*path);
}

bool UploadReceiver::isOwnMaster(const QStringList& names) const
{
    const QString folders = m_relativeFolder.mid(LibraryPackage::relativeFolder(m_kind).size());
    const QString masterFolder = LibraryPackage::relativeFolder(MediaFolder::Master) + folders;
    return std::ranges::any_of(names, [&](const QString& name) {
        const auto master = m_package.mediaPath(MediaFolder::Master, paths::join(masterFolder, name));
        return master && files::isFile(*master) && files::senderOf(*master) == m_senderID;
    });
}

void UploadReceiver::openFile(const QString& path)
{
    if (const auto made = files::makeFolder(paths::parent(path)); !made) {
        logLine("Could not create directory at path: %@", path);
        return fail(HttpInternalError, storageFailure(made.error()));
    }
    m_path = path;
    m_temporaryPath = files::temporarySibling(path);
    auto file = FileDescriptor::open(m_temporaryPath, O_WRONLY | O_CREAT | O_EXCL);
    if (!file) {
        logLine("Could not create file at path: %@", path);
        return fail(HttpInternalError, storageFailure(file.error()));
    }
    m_file = std::move(*file);
    // Marked before it gets its name, so that no file of the package is ever without its sender.
    if (const Result<> marked = files::setSender(m_file.get(), m_senderID); !marked)
        logLine("%@", marked.error());
}

void UploadReceiver::receive(QByteArrayView bytes)
{
    if (m_file && !m_file.writeAll(bytes))
        fail(HttpInternalError, storageFailure(Error::posix(errno, "Could not write " + m_path)));
}

void UploadReceiver::completeFile()
{
    if (!m_file)
        return;
    if (const auto flushed = files::flush(m_temporaryPath); !flushed)
        return fail(HttpInternalError, storageFailure(flushed.error()));
    const bool isMaster = m_kind == MediaFolder::Master;
    const auto named =
        files::rename(m_temporaryPath, m_path, isMaster ? files::IfExists::Fail : files::IfExists::Replace);
    if (named) {
        m_file.close();
        std::ignore = files::flush(paths::parent(m_path)); // the sender may now wipe its card
    } else if (isMaster && named.error().is(kPosixErrorDomain, EEXIST)) {
        // What can't be read counts as another file: the stored master stays and the sender hears why.
        const bool isSame = files::haveSameContent(m_temporaryPath, m_path).valueOr(false);
        discardFile();
        if (!isSame) {
            logLine("Refused an upload of another file as %@", m_path);
            fail(HttpConflict, kDifferentMaster);
        }
    } else {
        fail(HttpInternalError, storageFailure(named.error()));
    }
}

void UploadReceiver::discardFile()
{
    if (!m_file)
        return;
    m_file.close();
    files::discard(m_temporaryPath);
}

void UploadReceiver::fail(HttpStatus status, const QByteArray& text)
{
    discardFile();
    m_status = status;
    m_text = text;
}

http::ServerResponse UploadReceiver::finish()
{
    completeFile();
    http::ServerResponse response =
        http::ServerResponse::withStatus(m_status == HttpOK && !m_hadFile ? HttpBadRequest : m_status, m_text);
    if (m_status == HttpInternalError)
        response.headers.set("Content-Type", "application/json");
    return response;
}

} // namespace server
