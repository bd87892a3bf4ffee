/*
 * Sets colour labels and adds or removes tags on files, and repeats the change in the catalog when
 * the job's data asks for it. Work begins when the start message arrives with the catalog's port
 * and password. Each job is then checked and passed to the colour or the tag method, which changes
 * the file before the catalog; an error on the file ends the job with the catalog untouched.
 */
#include "agents/metadata/DXMetaDataAgent.h"

#include "platform/FileTags.h"
#include "platform/Files.h"
#include "service-links/agent-links/WorkflowProtocols.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXJobItem.h"

namespace agents {

namespace {

constexpr int kLastColorLabel = 7;

/// 0 for "none" and for any name that is no colour.
int colorTypeWithString(const QString& name)
{
    for (int label = 1; label <= kLastColorLabel; ++label) {
        // Only the given name is lowered, so a match needs colorString() to give lower case.
        if (files::colorString(label) == name.toLower())
            return label;
    }
    return 0;
}

bool updatesCatalog(const Job& job)
{
    // A job without this value changes the file only.
    return job.data.value(jobdata::kUpdateDB).toBool();
}

} // namespace

void DXMetaDataAgent::exportStart(ipc::Exports& exports)
{
    exports.on(DXCorvixMetaService::startWorkFlowWithPort, [this](int port, const QString& localPassword) {
        // Signing in comes first, since a job may need the catalog as soon as work starts.
        m_catalog.signIn(port, localPassword);
        startWorking();
    });
}

JobOutcome DXMetaDataAgent::perform(const Job& job)
{
    // Unknown actions are turned away here, so the choice below may treat whatever is neither
    // colour nor adding as removal.
    if (job.input.isEmpty() ||
        !QStringList{jobaction::kColor, jobaction::kAddTags, jobaction::kRemoveTags}.contains(job.action))
        return JobOutcome::failed("component.parameter.nil", job.input);
    const std::optional<QString> path = job.resolvedInput();
    if (!path || !files::exists(*path))
        return JobOutcome::failed("component.source.file.not.found");

    const Result<> changed =
        job.action == jobaction::kColor
            ? setColorString(job, *path)
            : doTagString(job, *path, job.action == jobaction::kAddTags ? TagChange::Add : TagChange::Remove);
    return changed ? JobOutcome::succeeded(*path) : JobOutcome::failed(changed.error(), *path);
}

Result<> DXMetaDataAgent::setColorString(const Job& job, const QString& path)
{
    const int label = colorTypeWithString(job.data.value(jobdata::kValue).toString());
    RETURN_IF_FAILED(files::setColorTag(path, label));
    if (!updatesCatalog(job))
        return {};
    return m_catalog.updateAssetWithDBName(job.dbName, job.assetID, {{kDXAssetColorLabel, label}});
}

Result<> DXMetaDataAgent::doTagString(const Job& job, const QString& path, TagChange change)
{
    // "a,,b" names two tags. Spaces around a name stay part of it.
    const QStringList named = job.data.value(jobdata::kValue).toString().split(',', Qt::SkipEmptyParts);
    // With no tag named the job succeeds without touching the file.
    if (named.isEmpty())
        return {};
    // Applied twice, to the file's list and to the catalog's, which may differ.
    const auto changed = [&](QStringList tags) {
        if (change == TagChange::Add)
            return files::mergedTags(tags, named);
        // Case counts here: "B" does not remove "b".
        tags.removeIf([&](const QString& tag) { return named.contains(tag); });
        return tags;
    };

    // Tags that can't be read are not there for the job to change: writing the list would wipe them.
    const Result<QStringList> own = files::readTags(path);
    RETURN_IF_FAILED(own);
    RETURN_IF_FAILED(files::setTags(path, changed(*own)));
    if (!updatesCatalog(job))
        return {};
    // The catalog has a list of its own: the file's may lack tags, or hold ones that the user has removed.
    const Result<QVariantMap> asset = m_catalog.asset(job.dbName, job.assetID);
    RETURN_IF_FAILED(asset);
    const QStringList before = asset->value(kDXAssetTags).toStringList();
    QStringList after = changed(before);
    // A colour's name among the added tags goes to the file, but into the catalog's tags only if
    // they held it before; the catalog keeps the colour in a field of its own.
    after.removeIf([&](const QString& tag) { return files::isColorTag(tag) && !before.contains(tag); });
    return m_catalog.updateAssetWithDBName(job.dbName, job.assetID, {{kDXAssetTags, after}});
}

} // namespace agents
