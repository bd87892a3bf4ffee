#include "CorvixWAS/libraries/ProjectsResource.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "CorvixWAS/libraries/FileResources.h"
#include "CorvixWAS/libraries/ProjectTree.h"
#include "platform/FileDescriptor.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

using NodeType = ProjectTree::NodeType;
using Outcome = ProjectTree::Outcome;

/// The item of a request. A text is nothing when it is missing or no text.
struct Change {
    std::optional<QString> id;
    std::optional<QString> parentID;
    std::optional<QString> name;
    std::optional<NodeType> type; ///< Nothing for a number that names no type.
    qint64 toIndex = 0;
};

Change readChange(const QVariantMap& item)
{
    const auto text = [&](const QString& key) {
        return values::isText(item[key]) ? std::optional(item[key].toString()) : std::nullopt;
    };
    Change change{.id = text(kDXProjectID),
                  .parentID = text(kDXProjectParentID),
                  .name = text(kDXProjectName),
                  .toIndex = values::toInteger(item[kDXProjectToIndex])};
    for (const NodeType type : {NodeType::Project, NodeType::Group}) {
        if (values::toInteger(item[kDXProjectType]) == static_cast<qint64>(type))
            change.type = type;
    }
    return change;
}

Outcome createProject(ProjectTree& tree, const Change& change, const QString& dbName)
{
    if (!change.name || !change.parentID) {
        logLine("Remote create project parameter is nil");
        return Outcome::NotFound;
    }
    if (!change.type)
        return Outcome::NotFound;
    return tree.create(*change.type, *change.parentID, *change.id, *change.name, dbName);
}

Outcome updateProject(ProjectTree& tree, const Change& change)
{
    if (!change.name || !change.id) {
        logLine("Remote update project parameter is nil");
        return Outcome::NotFound;
    }
    if (change.type == NodeType::Project)
        return tree.renameProject(*change.id, *change.name);
    if (change.type == NodeType::Group && change.parentID)
        return tree.renameGroup(*change.parentID, *change.id, *change.name);
    return Outcome::NotFound;
}

/// A rename of a project that is not there, or of a node of no known type, gives the unchanged tree a new hash.
bool renewsHashOnFailure(const Change& change, Outcome outcome)
{
    const bool isAsked = change.name && change.id;
    return isAsked && outcome == Outcome::NotFound && change.type != NodeType::Group;
}

Outcome moveProject(ProjectTree& tree, const Change& change)
{
    if (!change.id) {
        logLine("Remote move project parameter is nil");
        return Outcome::NotFound;
    }
    if (change.type == NodeType::Project)
        return tree.moveProject(*change.id, change.toIndex);
    return change.parentID ? tree.moveGroup(*change.id, *change.parentID, change.toIndex) : Outcome::NotFound;
}

/// Adding to the tree takes what adding assets takes, and renaming or moving what changing them takes: the rights by
/// which the application offers the same commands.
Result<> checkRights(const Request& request, const QString& operation)
{
    const LibraryEntry library = request.library->entry();
    return operation == kDXCorvixResourceCreate ? authority::checkUpload(request.requestor, library)
                                                : authority::checkEdit(request.requestor, library);
}

/// Other requests and the application take the same lock around their changes. Closing releases it.
FileDescriptor lockFolderOf(const QString& file)
{
    auto folder = FileDescriptor::lockFolder(paths::parent(file));
    return folder ? std::move(*folder) : FileDescriptor();
}

} // namespace

Response responseForProject(const Request& request)
{
    const QString operation = request.resources.value(0);
    static const QStringList kOperations{kDXCorvixResourceCreate, kDXCorvixResourceUpdate, kDXCorvixResourceMove};
    if (request.resources.size() > 1 || !kOperations.contains(operation))
        return errorResponse(ErrorCodeNotSupportMethod);
    if (const auto allowed = checkRights(request, operation); !allowed)
        return errorResponse(allowed.error());
    const QString path = request.library->package().treeFile(TreeFile::Projects);
    const FileDescriptor lock = lockFolderOf(path);
    auto file = readTreeFile(*request.library, TreeFile::Projects);
    if (!file)
        return errorResponse(file.error());
    if (request.items().isEmpty())
        return errorResponse(ErrorCodeInvalidParameter);

    Change change = readChange(request.items().first().toMap());
    ProjectTree tree(file->value(kDXCorvixResourceProjects).toList());
    ResponseEnvelope reply;
    CorvixErrorCode failure = ErrorCodeNotUpdateProject;
    Outcome outcome{};
    if (operation == kDXCorvixResourceCreate) {
        change.id = newUUID();
        failure = ErrorCodeNotCreateProject;
        outcome = createProject(tree, change, request.library->dbName());
        reply.set(kDXProjectName, change.name.value_or(QString()));
    } else if (operation == kDXCorvixResourceUpdate) {
        outcome = updateProject(tree, change);
    } else if (operation == kDXCorvixResourceMove) {
        outcome = moveProject(tree, change);
    } else {
        return errorResponse(ErrorCodeNotSupportMethod);
    }
    const auto write = [&](const QVariantList& projects) -> std::optional<QString> {
        const QString hash = newChangeHash();
        file->insert({{kDXCorvixResourceProjects, projects}, {kDXProjectHash, hash}});
        if (const auto written = plist::write(path, *file); !written) {
            logLine("%@", written.error());
            return std::nullopt;
        }
        return hash;
    };
    if (outcome != Outcome::Done) {
        // A client that asks to rename what is not there holds an old tree: the new hash has every client read it
        // again.
        if (operation == kDXCorvixResourceUpdate && renewsHashOnFailure(change, outcome))
            std::ignore = write(file->value(kDXCorvixResourceProjects).toList());
        return errorResponse(outcome == Outcome::NameTaken ? ErrorCodeAlreadyExistProjectName : failure);
    }
    const std::optional<QString> hash = write(tree.projects());
    if (!hash)
        return errorResponse(failure);
    return successResponse(reply.set(kDXProjectID, *change.id).set(kDXProjectHash, *hash));
}

} // namespace server
