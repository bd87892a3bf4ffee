#include "agents/transcode/DraftFile.h"

#include "agents/transcode/TranscodeError.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

namespace transcode {
namespace {

Result<> flush(const QString& path)
{
    const auto file = FileDescriptor::open(path, O_RDONLY);
    RETURN_IF_FAILED(file);
    if (::fsync(file->get()) != 0 && errno != EINVAL)
        return Error::posix(errno, "Could not write " + path);
    return {};
}

} // namespace

DraftFile::DraftFile(QString folder, QString outputPath)
    : m_folder(std::move(folder)), m_outputPath(std::move(outputPath))
{}

DraftFile::DraftFile(DraftFile&& other) noexcept
    : m_folder(std::exchange(other.m_folder, {})), m_outputPath(std::move(other.m_outputPath))
{}

DraftFile::~DraftFile()
{
    if (!m_folder.isEmpty())
        files::discard(m_folder);
}

Result<DraftFile> DraftFile::begin(const agents::Job& job)
{
    // A folder that is missing may be a volume that is not mounted; making it would fill the wrong disk.
    const QString parent = paths::parent(job.output);
    if (!files::isFolder(parent))
        return Error::posix(ENOENT, "Could not write into " + parent);

    const QString folder = job.stagingPathFor(job.output);
    RETURN_IF_FAILED(files::remove(folder));
    RETURN_IF_FAILED(files::makeFolder(folder));
    return DraftFile(folder, job.output);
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

    RETURN_IF_FAILED(flush(path()));
    if (const Result<> moved = files::rename(path(), m_outputPath, files::IfExists::Replace); !moved) {
        logLine("move file error [%@]", moved.error());
        return errorFor(Failure::MoveFailed, moved.error().description);
    }
    return {};
}

} // namespace transcode
