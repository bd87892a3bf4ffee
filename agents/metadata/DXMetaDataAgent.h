#pragma once

#include "agents/frame/JobWorker.h"
#include "agents/frame/LocalCatalog.h"

namespace agents {

/// Carries out a workflow's colour and tag actions: on the file, and where the job asks for it in the catalog too.
/// They are over too soon to be cancelled.
class DXMetaDataAgent : public JobWorker {
public:
    DXMetaDataAgent() : JobWorker(JobType::Metadata, "DXMetaDataAgent") {}

private:
    enum class TagChange { Add, Remove };

    void exportStart(ipc::Exports& exports) override;
    JobOutcome perform(const Job& job) override;
    Result<> setColorString(const Job& job, const QString& path);
    Result<> doTagString(const Job& job, const QString& path, TagChange change);

    LocalCatalog m_catalog;
};

} // namespace agents
