#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Guarded.h"
#include "platform/Result.h"

#include <QVariantMap>

class QObject;

namespace client {

/// What the mirror's libraries, events and multicam clips share. Each of their changes saves the mirror.
class FCPXNode : public std::enable_shared_from_this<FCPXNode> {
public:
    virtual ~FCPXNode() = default;

    const QString& id() const { return m_id; }
    QString name() const { return m_name.get(); }
    LibraryPtr library() const { return m_library.lock(); } ///< Null once the library is gone.

    /// Whether the library's mirror holds this very node.
    virtual bool isIn(const DXLibrary& library) const = 0;

    /// An empty name fails with 10000.
    Result<> rename(const QString& name);
    void rename(const QString& name, const QObject* context, Completion<> completion);

protected:
    FCPXNode(QString id, QString name, const LibraryPtr& library);

    /// Runs `edit` as a change of the mirror, provided that this node is still part of it.
    Result<> changeMirror(const std::function<Result<>()>& edit);

    template <typename Node>
    std::shared_ptr<Node> sharedAs()
    {
        return std::static_pointer_cast<Node>(shared_from_this());
    }

private:
    friend class FCPXMirror;

    const QString m_id;
    const std::weak_ptr<DXLibrary> m_library;
    Guarded<QString> m_name;
};

} // namespace client
