/*
 * Keeps the events of one mirrored Final Cut Pro library, with its name and path, and gives the
 * whole branch its stored form. Changes to the path or the event list run inside `changeMirror`,
 * and its result decides what the caller gets. Each event made here receives the catalog library
 * and a link back to this object. The overloads with a context pass the blocking method to
 * `dispatch::run`.
 */
#include "catalog-client/core/DXFCPXLibrary.h"

#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"

namespace client {

DXFCPXLibrary::DXFCPXLibrary(QString id, QString name, QString path, const LibraryPtr& library)
    : FCPXNode(std::move(id), std::move(name), library), m_path(std::move(path))
{}

FCPXLibraryPtr DXFCPXLibrary::undefinedFCPXLibraryWithLibrary(const LibraryPtr& library)
{
    return std::make_shared<DXFCPXLibrary>(kUndefinedID, QStringLiteral("Undefined FCPX Library Name"), QString(),
                                           library);
}

QVariantMap DXFCPXLibrary::fcpxLibraryDictionary() const
{
    // The form nests: each event's dictionary carries its clips, so one call here takes in the
    // whole branch in list order.
    QVariantList stored;
    for (const FCPXEventPtr& event : events())
        stored.append(event->fcpxEventDictionary());
    return {{"id", id()}, {"name", name()}, {"path", path()}, {"events", stored}};
}

QStringList DXFCPXLibrary::eventIDs() const
{
    QStringList ids;
    for (const FCPXEventPtr& event : events())
        ids.append(event->id());
    return ids;
}

FCPXEventPtr DXFCPXLibrary::fcpxEventWithID(const QString& id) const
{
    return nodes::withID(events(), id);
}

Result<> DXFCPXLibrary::setPath(const QString& path)
{
    return changeMirror([&] {
        m_path.set(path);
        return Result<>();
    });
}

Result<FCPXEventPtr> DXFCPXLibrary::addFCPXEventWithName(const QString& name, const QString& id)
{
    if (name.isEmpty() || id.isEmpty())
        return missingParameterError();
    const auto event = std::make_shared<DXFCPXEvent>(id, name, library(), sharedAs<DXFCPXLibrary>());
    const Result<> saved = changeMirror([&] {
        nodes::append(m_events, event);
        return Result<>();
    });
    // The new event is handed out only when `changeMirror` succeeded; otherwise the caller gets
    // its error.
    RETURN_IF_FAILED(saved);
    return event;
}

Result<> DXFCPXLibrary::removeFCPXEvent(const FCPXEventPtr& event)
{
    if (!event)
        return missingParameterError();
    return changeMirror([&] {
        nodes::remove(m_events, event);
        return Result<>();
    });
}

void DXFCPXLibrary::removeFCPXEvent(const FCPXEventPtr& event, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = sharedAs<DXFCPXLibrary>()] { return self->removeFCPXEvent(event); }, std::move(completion));
}

Result<> DXFCPXLibrary::moveFCPXEvent(const FCPXEventPtr& event, int index)
{
    return changeMirror([&] { return nodes::moveToDropPosition(m_events, event, index); });
}

void DXFCPXLibrary::moveFCPXEvent(const FCPXEventPtr& event, int index, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, self = sharedAs<DXFCPXLibrary>()] { return self->moveFCPXEvent(event, index); },
        std::move(completion));
}

bool DXFCPXLibrary::isIn(const DXLibrary& library) const
{
    // The upward checks of clips and events end here: this level asks the catalog library's own
    // list instead of a parent.
    return nodes::holds(library.fcpxLibraryItems(), this);
}

} // namespace client
