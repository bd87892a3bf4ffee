#include "catalog-client/core/LibraryTree.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/ErrorCodes.h"

#include <QScopedValueRollback>

namespace client {
namespace {

Error cannotSave(const Error& cause)
{
    logLine("Can't save project file : %@", cause);
    return clientError(ClientError::CannotSave, "project.error.cannot.save");
}

/// Makes the folder of a tree file and locks it against the server, which changes the file for network users.
Result<FileDescriptor> lockFolder(const QString& folder)
{
    RETURN_IF_FAILED(files::attributes(paths::parent(folder))); // never remake a package that is gone
    RETURN_IF_FAILED(files::makeFolder(folder));
    return FileDescriptor::lockFolder(folder);
}

} // namespace

Result<> LibraryTree::change(const std::function<Result<>()>& edit)
{
    if (m_library.isNetwork()) {
        logLine("Library is network: %@", m_library.dbName());
        return noNetworkAuthorityError();
    }
    const auto turn = takeTurn();
    if (m_isInChange)
        return edit();
    const QScopedValueRollback inChange(m_isInChange, true);

    const auto folderLock = lockFolder(paths::parent(filePath()));
    if (!folderLock)
        return cannotSave(folderLock.error());
    if (const auto caughtUp = catchUpWithFile(); !caughtUp)
        return cannotSave(caughtUp.error());

    const QVariantList before = entries();
    const auto rebuild = rebuilder();
    Result<> outcome = edit();
    if (outcome)
        outcome = write();
    if (!outcome)
        rebuild(before);
    return outcome;
}

Result<> LibraryTree::load()
{
    const auto turn = takeTurn();
    const auto content = m_library.get(m_layout.resource);
    if (content) {
        adopt(*content);
        return {};
    }
    // A damaged file of our own package would keep the library from ever opening: it is set aside, and the tree
    // starts again empty.
    if (isCorvixError(content.error(), ErrorCodeInvalidFile) && m_library.isLocal()) {
        const auto damaged = plist::readMapOrSetAside(filePath());
        RETURN_IF_FAILED(damaged);
        adopt(*damaged);
        return {};
    }
    // The server answers alike for a package that lacks the file and for one on an unplugged drive.
    const bool isFileMissing = isCorvixError(content.error(), ErrorCodeNotFoundFile) &&
                               (m_library.isNetwork() || files::isFolder(m_library.packageFolder()));
    if (!isFileMissing || !m_layout.isOptional)
        return content.error();
    adopt({});
    return {};
}

LibraryPtr LibraryTree::sharedLibrary() const
{
    return m_library.shared_from_this();
}

void LibraryTree::adopt(const QVariantMap& content)
{
    rebuilder()(content.value(m_layout.resource).toList());
    m_hash.set(DXCorvixUtil::stringValueFromObject(content.value("hash")));
    m_isLoaded = true;
}

Result<> LibraryTree::catchUpWithFile()
{
    const auto content = plist::readMapOrSetAside(filePath());
    RETURN_IF_FAILED(content);
    // When the file is missing or was damaged, what we hold is the best copy there is.
    if (!content->isEmpty() && (!m_isLoaded || content->value("hash").toString() != hashValue()))
        adopt(*content);
    return {};
}

Result<> LibraryTree::write()
{
    const QString hash = newChangeHash();
    const auto written = plist::write(filePath(), QVariantMap{{m_layout.resource, entries()}, {"hash", hash}});
    if (!written)
        return cannotSave(written.error());
    m_hash.set(hash);
    m_isLoaded = true;
    return {};
}

QString LibraryTree::filePath() const
{
    return m_layout.path(m_library.packageFolder());
}

} // namespace client
