#include "agents/ingest/UploadReceiver.h"

#include "agents/ingest/UploadLeftovers.h"
#include "platform/FileCompare.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"

#include <fcntl.h>

namespace server {

namespace {

const QByteArray kDifferentMaster = "A different file of this name is in the library already.";

} // namespace

UploadReceiver::UploadReceiver(LibraryPackage package, MediaFolder kind, QString relativeFolder, Replacing replacing)
    : m_package(std::move(package)), m_kind(kind), m_relativeFolder(std::move(relativeFolder)), m_replacing(replacing)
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
    if (m_kind != MediaFolder::Master && m_replacing == Replacing::Refused && files::isOccupied(*path)) {
        logLine("Not allowed to replace %@", *path);
        return fail(HttpForbidden);
    }
    openFile(*path);
}

void UploadReceiver::openFile(const QString& path)
{
    if (!files::makeFolder(paths::parent(path))) {
        logLine("Could not create directory at path: %@", path);
        return fail(HttpInternalError);
    }
    m_path = path;
    m_temporaryPath = UploadLeftovers::stagingPathFor(path);
    auto file = FileDescriptor::open(m_temporaryPath, O_WRONLY | O_CREAT | O_EXCL);
    if (!file) {
        logLine("Could not create file at path: %@", path);
        return fail(HttpInternalError);
    }
    m_file = std::move(*file);
}

void UploadReceiver::receive(QByteArrayView bytes)
{
    if (m_file && !m_file.writeAll(bytes)) {
        logLine("%@", Error::posix(errno, "Could not write " + m_path));
        fail(HttpInternalError);
    }
}

void UploadReceiver::completeFile()
{
    if (!m_file)
        return;
    if (const auto flushed = files::flush(m_temporaryPath); !flushed) {
        logLine("%@", flushed.error());
        return fail(HttpInternalError);
    }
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
        logLine("%@", named.error());
        fail(HttpInternalError);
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
    return http::ServerResponse::withStatus(m_status == HttpOK && !m_hadFile ? HttpBadRequest : m_status, m_text);
}

} // namespace server
