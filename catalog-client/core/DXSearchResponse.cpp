#include "catalog-client/core/DXSearchResponse.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Log.h"

using namespace Qt::StringLiterals;

namespace client {
namespace {

QString textOf(const QVariantMap& document, const QString& key)
{
    return DXCorvixUtil::stringValueFromObject(document.value(key));
}

/// Links assets to their tree nodes. A page names the same few nodes again and again, so each is looked up once.
class NodeResolver {
public:
    /// `projectHash` is the reply's, where it has one.
    NodeResolver(LibraryPtr library, const QString& projectHash)
        : m_library(std::move(library)), m_undefinedProject(DXProject::undefinedProjectWithLibrary(m_library)),
          m_undefinedLiveFolder(DXLiveFolder::undefinedLiveFolderWithLibrary(m_library)),
          m_undefinedFCPXLibrary(DXFCPXLibrary::undefinedFCPXLibraryWithLibrary(m_library)),
          m_mayReloadProjects(projectHash.isEmpty() || projectHash != m_library->projectHashValue())
    {}

    void resolve(DXAsset& asset, const QVariantMap& document)
    {
        if (asset.isLiveFolder() && asset.isFCPXLibrary())
            return;
        resolveProject(asset, document);
        if (asset.isLiveFolder())
            resolveLiveFolder(asset, document);
        else if (asset.isFCPXLibrary())
            resolveMirror(asset, document);
        else if (!asset.project())
            asset.setProject(m_undefinedProject);
    }

private:
    /// Nodes by the IDs of their root and of themselves.
    template <typename Pointer>
    using Known = QHash<std::pair<QString, QString>, Pointer>;

    template <typename Pointer, typename Find>
    static Pointer lookUp(Known<Pointer>& known, const QString& rootID, const QString& id, Find find)
    {
        if (id.isEmpty())
            return nullptr;
        const auto found = known.constFind({rootID, id});
        return found != known.cend() ? *found : *known.insert({rootID, id}, find(id));
    }

    void resolveProject(DXAsset& asset, const QVariantMap& document)
    {
        const ProjectPtr project = lookUp(m_projects, {}, textOf(document, u"project"_s),
                                          [&](const QString& id) { return projectWithID(id); });
        if (!project)
            return;
        asset.setProject(project);
        asset.setGroup(lookUp(m_projects, project->id(), textOf(document, u"group"_s),
                              [&](const QString& id) { return project->groupWithID(id); }));
    }

    ProjectPtr projectWithID(const QString& id)
    {
        if (ProjectPtr project = m_library->projectWithID(id))
            return project;
        // Another client may have made it since the tree was read. Its name is read before the page is shown, once
        // for the page; a project that is gone for good shows as undefined.
        if (!std::exchange(m_mayReloadProjects, false))
            return nullptr;
        if (const auto loaded = m_library->projectTree().loadProjects(); !loaded) {
            logLine("Can't load the projects of %@ : %@", m_library->name(), loaded.error());
            return nullptr;
        }
        return m_library->projectWithID(id);
    }

    void resolveLiveFolder(DXAsset& asset, const QVariantMap& document)
    {
        const LiveFolderPtr folder = lookUp(m_folders, {}, textOf(document, u"livefolder"_s),
                                            [&](const QString& id) { return m_library->liveFolderWithID(id); });
        asset.setLiveFolder(folder ? folder : m_undefinedLiveFolder);
        if (folder) {
            asset.setLiveSubFolder(lookUp(m_folders, folder->id(), textOf(document, u"livesubfolder"_s),
                                          [&](const QString& id) { return folder->subFolderWithID(id); }));
        }
    }

    void resolveMirror(DXAsset& asset, const QVariantMap& document) const
    {
        const FCPXLibraryPtr mirrored = m_library->fcpxLibraryWithID(textOf(document, u"fcpx_library"_s));
        asset.setFcpxLibrary(mirrored ? mirrored : m_undefinedFCPXLibrary);
        const FCPXEventPtr event = mirrored ? mirrored->fcpxEventWithID(textOf(document, u"fcpx_event"_s)) : nullptr;
        asset.setFcpxEvent(event);
        if (const QString multicamID = textOf(document, u"fcpx_multicam_uid"_s); event && !multicamID.isEmpty())
            asset.setFcpxMulticam(event->fcpxMulticamWithID(multicamID));
    }

    const LibraryPtr m_library;
    const ProjectPtr m_undefinedProject;
    const LiveFolderPtr m_undefinedLiveFolder;
    const FCPXLibraryPtr m_undefinedFCPXLibrary;
    bool m_mayReloadProjects;
    Known<ProjectPtr> m_projects;
    Known<LiveFolderPtr> m_folders;
};

} // namespace

AssetList extractAssetInfo(const QVariantMap& reply, const LibraryPtr& library)
{
    const QVariantList items = DXCorvixUtil::arrayValueFromObject(reply["items"]);
    NodeResolver resolver(library, textOf(reply, u"projecthash"_s));
    AssetList assets;
    assets.reserve(items.size());
    for (const QVariant& item : items) {
        const QVariantMap document = item.toMap();
        if (AssetPtr asset = DXAsset::assetWithDictionary(document)) {
            resolver.resolve(*asset, document);
            assets.append(std::move(asset));
        }
    }
    return assets;
}

DXSearchResponse DXSearchResponse::syncSearchResponseWithLibrary(const LibraryPtr& library, const QVariantMap& reply,
                                                                 qint64 tag)
{
    const auto integer = [&](const char* key, qint64 fallback) {
        return DXCorvixUtil::integerValueFromObject(reply.value(key, fallback));
    };
    return {
        .result = extractAssetInfo(reply, library),
        .pageIndex = integer("page", 0),
        .pageLimit = integer("limit", 0),
        .totalCount = integer("total", 0),
        .tag = integer("tag", tag),
        .elapsedTime = DXCorvixUtil::doubleValueFromObject(reply["elapsed"]),
        .projectHashValue = textOf(reply, "projecthash"),
        .liveFolderHashValue = textOf(reply, "livefolderhash"),
        .fcpxLibraryHashValue = textOf(reply, "fcpxlibraryhash"),
        .version = textOf(reply, "version"),
    };
}

} // namespace client
