#include "agents/transcode/DraftFile.h"

#include "agents/transcode/TranscodeError.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace transcode {
namespace {

/// Holds the name of the draft folder that a movie grew in, which is the job's own.
constexpr const char* kMadeInAttribute = "user.trovane.madein";

QByteArray madeIn(const QString& path)
{
    char value[256];
    const ssize_t size = ::lgetxattr(NativePath(path), kMadeInAttribute, value, sizeof value);
    return size > 0 ? QByteArray(value, size) : QByteArray();
}

Result<> flush(const QString& path)
{
    const auto file = FileDescriptor::open(path, O_RDONLY);
    RETURN_IF_FAILED(file);
    if (::fsync(file->get()) != 0 && errno != EINVAL)
        return Error::posix(errno, "Could not write " + path);
    return {};
}

} // namespace

DraftFile::DraftFile(QString folder, QString outputPath, bool mayReplace)
    : m_folder(std::move(folder)), m_outputPath(std::move(outputPath)), m_mayReplace(mayReplace)
{}

DraftFile::DraftFile(DraftFile&& other) noexcept
    : m_folder(std::exchange(other.m_folder, {})), m_outputPath(std::move(other.m_outputPath)),
      m_mayReplace(other.m_mayReplace)
{}

DraftFile::~DraftFile()
{
    if (!m_folder.isEmpty())
        files::discard(m_folder);
}

Result<DraftFile> DraftFile::begin(const agents::Job& job, Replacing replacing)
{
    // A folder that is missing may be a volume that is not mounted; making it would fill the wrong disk.
    const QString parent = paths::parent(job.output);
    if (!files::isFolder(parent))
        return Error::posix(ENOENT, "Could not write into " + parent);

    const QString folder = job.stagingPathFor(job.output);
    // A worker that was killed after putting the movie in place but before reporting it leaves the job to run again.
    // A file that appears meanwhile is nobody's to replace.
    const bool isOccupied = files::isOccupied(job.output);
    const bool mayReplace =
        replacing == Replacing::Anything || (isOccupied && madeIn(job.output) == paths::fileName(folder).toUtf8());
    if (isOccupied && !mayReplace)
        return errorFor(Failure::OutputExists, job.output);
    if (files::isOccupied(folder))
        RETURN_IF_FAILED(files::remove(folder));
    if (const Result<> made = files::makeFolder(folder); !made) {
        // The draft is ours and hidden: the user needs to hear of the folder they chose.
        const int reason = made.error().code;
        if (reason == EROFS || reason == EACCES || reason == EPERM)
            return errorFor(Failure::FolderNotWritable, parent);
        return made.error();
    }
    return DraftFile(folder, job.output, mayReplace);
}

QString DraftFile::path() const
{
    return paths::join(m_folder, paths::appendExtension(paths::stem(m_outputPath), "mov"));
}

Result<> DraftFile::publish() const
{
    const Result<files::Attributes> attributes = files::attributes(path());
    if (!attributes && !attributes.error().isNotFound())
        return errorFor(Failure::OutputUnreadable);
    if (!attributes || attributes->size == 0)
        return errorFor(Failure::OutputEmpty);

    const QByteArray mark = paths::fileName(m_folder).toUtf8();
    ::lsetxattr(NativePath(path()), kMadeInAttribute, mark.constData(), size_t(mark.size()), 0); // where it can
    RETURN_IF_FAILED(flush(path()));
    const auto ifExists = m_mayReplace ? files::IfExists::Replace : files::IfExists::Fail;
    if (const Result<> moved = files::rename(path(), m_outputPath, ifExists); !moved) {
        if (moved.error().code == EEXIST)
            return errorFor(Failure::OutputExists, m_outputPath);
        logLine("move file error [%@]", moved.error());
        return errorFor(Failure::MoveFailed, moved.error().description);
    }
    return {};
}

} // namespace transcode
