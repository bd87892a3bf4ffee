#pragma once

#include "platform/Dispatch.h"

namespace agents {

/// A job as a worker sees it.
struct Job {
    QString jobID;
    QString action;
    QString assetID;
    QString dbName;
    QString input;
    QString output;
    QVariantMap data;

    /// Set when the user cancels the job or the worker is stopping.
    CancelToken cancel;

    /// Tells the engine how far the job is, from 0 to 100.
    std::function<void(double percent)> reportProgress;

    static Job fromDictionary(const QVariantMap& dictionary);

    /// The input, or what it points to when it is a link; nothing when that is gone.
    std::optional<QString> resolvedInput() const;

    /// A hidden name beside `path` to build it under. It is the same each time this job runs, so that a second try
    /// clears away what a killed worker left.
    QString stagingPathFor(const QString& path) const;

    /// Takes bytes done and bytes in all, and reports the first figure and steps of more than 5 percent. The end is
    /// left to the job's result.
    std::function<void(qint64 done, qint64 total)> byteProgress() const;
};

/// How a job ended.
struct JobOutcome {
    bool success = false;
    QString output;
    QString message; ///< Words for the user, not a text key.

    /// Calls its argument with how the job ended, on any thread.
    using Finishing = std::function<void(std::function<void(const JobOutcome&)> ended)>;
    /// What is left once the lane is free for the next job, such as putting a new name on the disk. The job ends, and
    /// is reported, only with the outcome that this gives; the fields above are then not used.
    Finishing finishing;

    static JobOutcome succeeded(const QString& output) { return {true, output, {}}; }

    /// A failure with the wording of a text key.
    static JobOutcome failed(const QString& textKey, const QString& output = {});
    static JobOutcome failed(const Error& error, const QString& output) { return {false, output, error.description}; }
};

} // namespace agents
