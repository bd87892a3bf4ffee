#include "app/sharing/frameio/FrameIOModels.h"

#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "platform/Dispatch.h"

namespace sharing {
namespace {

/// Fetches a list and merges it into `list`, a member of `owner`.
template <typename Model>
void loadInto(ModelList<Model>& list, std::shared_ptr<DXFrameIODataModel> owner,
              std::function<Result<QVariant>()> fetch, const QObject* context, Completion<> completion)
{
    // An account may have hundreds of projects, and the service turns a flood of requests away.
    static auto* const requests = new dispatch::Queue(6);
    requests->run(context, std::move(fetch), [&list, owner, completion](const Result<QVariant>& reply) {
        if (!reply)
            return completion(reply.error());
        list = merged(list, *reply, Refresh::WhenUpdated);
        completion({});
    });
}

} // namespace

void FrameIODestination::loadFolders(const QObject* context, Completion<> completion)
{
    const auto fetch = [id = folderID()] { return DXFrameIOAPI::getAssetsWithParent(id, "folder"); };
    loadInto(folders, shared_from_this(), fetch, context, std::move(completion));
}

void DXFrameIOTeam::loadProjects(const QObject* context, Completion<> completion)
{
    const auto fetch = [id = ID()] { return DXFrameIOAPI::getProjectsForTeam(id); };
    loadInto(projects, shared_from_this(), fetch, context, std::move(completion));
}

} // namespace sharing
