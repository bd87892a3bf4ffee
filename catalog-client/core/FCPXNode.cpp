/*
 * Renames a node of the mirror by handing the edit to the owning library's FCPXMirror, whose
 * change runs it.
 */
#include "catalog-client/core/FCPXNode.h"

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXLibrary.h"

namespace client {

FCPXNode::FCPXNode(QString id, QString name, const LibraryPtr& library)
    : m_id(std::move(id)), m_library(library), m_name(std::move(name))
{}

Result<> FCPXNode::rename(const QString& name)
{
    if (name.isEmpty())
        return missingParameterError();
    return changeMirror([&] {
        m_name.set(name);
        return Result<>();
    });
}

void FCPXNode::rename(const QString& name, const QObject* context, Completion<> completion)
{
    // The shared pointer keeps the node alive until the work is done.
    dispatch::run(
        context, [=, self = shared_from_this()] { return self->rename(name); }, std::move(completion));
}

Result<> FCPXNode::changeMirror(const std::function<Result<>()>& edit)
{
    const LibraryPtr owner = library();
    if (!owner)
        return missingParameterError();
    // Asked inside the change, so that a node taken out of the mirror before the edit's turn is
    // refused.
    return owner->fcpxMirror().change([&] { return isIn(*owner) ? edit() : invalidParameterError(); });
}

} // namespace client
