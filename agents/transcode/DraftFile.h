#pragma once

#include "agents/frame/Job.h"

namespace transcode {

/// A movie in the making, in a hidden folder beside its final path. Only `publish` touches that path; the folder goes
/// with this object. Its name is the job's own, so a job that runs again clears up after a killed worker.
class DraftFile {
public:
    /// Which file at the output's path `publish` may replace.
    enum class Replacing {
        Anything,      ///< The path is ours alone, as a preview's in the package is.
        OwnOutputOnly, ///< Only a movie that an earlier run of the same job made: the folder holds the user's files.
    };

    /// The output's folder must exist. With `OwnOutputOnly`, another file at the output's path makes it fail with
    /// `Failure::OutputExists`.
    static Result<DraftFile> begin(const agents::Job& job, Replacing replacing);

    DraftFile(DraftFile&& other) noexcept;
    ~DraftFile();

    const QString& folder() const { return m_folder; }

    /// Where to write: "<folder>/<the output's name without its extension>.mov".
    QString path() const;

    /// Checks that there is a movie, marks it as the job's, flushes it and renames it to the output's path.
    Result<> publish() const;

private:
    DraftFile(QString folder, QString outputPath, bool mayReplace);

    QString m_folder;
    QString m_outputPath;
    bool m_mayReplace = false;
};

} // namespace transcode
