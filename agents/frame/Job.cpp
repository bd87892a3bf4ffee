/*
 * Builds a job from the engine's dictionary and helps a worker carry it out, from finding the
 * input to wording a failure. A missing key leaves its field empty. `cancel` and `reportProgress`
 * don't come from the dictionary, and `reportProgress` must be set before `byteProgress`, which
 * copies it.
 */
#include "agents/frame/Job.h"

#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace agents {

namespace {

constexpr double kProgressStep = 5;

} // namespace

Job Job::fromDictionary(const QVariantMap& dictionary)
{
    return {.jobID = dictionary.value("jobid").toString(),
            .action = dictionary.value("action").toString(),
            .assetID = dictionary.value("assetid").toString(),
            .dbName = dictionary.value("dbname").toString(),
            .input = dictionary.value("input").toString(),
            .output = dictionary.value("output").toString(),
            .data = dictionary.value("data").toMap()};
}

std::optional<QString> Job::resolvedInput() const
{
    if (!files::isLink(input))
        return input;
    const Result<QString> target = files::resolved(input);
    return target ? std::optional(*target) : std::nullopt;
}

QString Job::stagingPathFor(const QString& path) const
{
    // The hash covers the path too, so two outputs of one job in the same folder get different
    // names: "clip.mov" becomes ".partial-", 12 hash digits and ".mov".
    const QString name = ".partial-" + MD5String(jobID + assetID + path).left(12);
    return paths::join(paths::parent(path), paths::appendExtension(name, paths::extension(path)));
}

std::function<void(qint64, qint64)> Job::byteProgress() const
{
    return [report = reportProgress, lastSent = 0.0](qint64 done, qint64 total) mutable {
        const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 0;
        // The job's result says that it has ended, with its figure, in the same write; a small file is done in one
        // stretch and needs no figure of its own.
        if (percent >= 100)
            return;
        // `lastSent` stays 0 until a figure above 0 is sent, so zeros before that are all
        // reported. After a 2, a 7 is held back and a 7.5 goes out.
        if (lastSent == 0 || std::abs(percent - lastSent) > kProgressStep)
            report(lastSent = percent);
    };
}

JobOutcome JobOutcome::failed(const QString& textKey, const QString& output)
{
    return {false, output, LocalizedString(textKey)};
}

} // namespace agents
