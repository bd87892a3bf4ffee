#pragma once

#include "agents/frame/Job.h"

namespace transcode {

/// A movie in the making, in a hidden folder beside its final path. Only `publish` touches that path; the folder goes
/// with this object. Its name is the job's own, so a job that runs again clears up after a killed worker.
class DraftFile {
public:
    /// The output's folder must exist.
    static Result<DraftFile> begin(const agents::Job& job);

    DraftFile(DraftFile&& other) noexcept;
    ~DraftFile();

    const QString& folder() const { return m_folder; }

    /// Where to write: "<folder>/<the output's name without its extension>.mov".
    QString path() const;

    /// Checks that there is a movie, flushes it and renames it to the output's path, replacing what is there.
    Result<> publish() const;

private:
    DraftFile(QString folder, QString outputPath);

    QString m_folder;
    QString m_outputPath;
};

} // namespace transcode
