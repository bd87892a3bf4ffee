/*
 * Keeps the multicam clips of one mirrored Final Cut Pro event, finds them, and gives the event
 * its stored form. Each edit of the list runs as a function inside `changeMirror`, whose result
 * goes back to the caller. Readers work on the copy that `multicamItems` returns. The overloads
 * with a context hand the blocking method to `dispatch::run`. Ownership goes downwards: the event
 * shares its clips, while its own link to the library above is weak.
 */
#include "catalog-client/core/DXFCPXEvent.h"

#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"

namespace client {

DXFCPXEvent::DXFCPXEvent(QString id, QString name, const LibraryPtr& library, const FCPXLibraryPtr& fcpxLibrary)
    : FCPXNode(std::move(id), std::move(name), library), m_fcpxLibrary(fcpxLibrary)
{}

QVariantMap DXFCPXEvent::fcpxEventDictionary() const
{
    QVariantList stored;
    for (const FCPXMulticamPtr& multicam : multicamItems())
        stored.append(multicam->fcpxMulticamDictionary());
    return {{"id", id()}, {"name", name()}, {"multicams", stored}};
}

FCPXMulticamPtr DXFCPXEvent::fcpxMulticamWithID(const QString& id) const
{
    return nodes::withID(multicamItems(), id);
}

FCPXMulticamPtr DXFCPXEvent::fcpxMulticamWithName(const QString& name, MulticamType type,
                                                  const QString& eventUUID) const
{
    if (eventUUID != id())
        return nullptr;
    // Both sides are composed first, so "é" stored as one code point equals "e" followed by a
    // combining accent. Comparison stays case-sensitive.
    const QString composed = name.normalized(QString::NormalizationForm_C);
    return nodes::find(multicamItems(), [&](const DXFCPXMulticam& multicam) {
        return multicam.multicamType() == type && multicam.name().normalized(QString::NormalizationForm_C) == composed;
    });
}

Result<FCPXMulticamPtr> DXFCPXEvent::addFCPXMulticamWithName(const QString& name, const QString& id, MulticamType type)
{
    if (name.isEmpty() || id.isEmpty())
        return missingParameterError();
    // The clip needs a shared pointer to this event, so the event must itself be owned by one.
    const auto multicam = std::make_shared<DXFCPXMulticam>(id, name, type, sharedAs<DXFCPXEvent>());
    const Result<> saved = changeMirror([&] {
        nodes::append(m_multicams, multicam);
        return Result<>();
    });
    RETURN_IF_FAILED(saved);
    return multicam;
}

Result<> DXFCPXEvent::removeFCPXMulticam(const FCPXMulticamPtr& multicam)
{
    if (!multicam)
        return missingParameterError();
    return changeMirror([&] {
        nodes::remove(m_multicams, multicam);
        return Result<>();
    });
}

void DXFCPXEvent::removeFCPXMulticam(const FCPXMulticamPtr& multicam, const QObject* context, Completion<> completion)
{
    // `self` keeps the event alive until the work has run, even if its last other owner lets go.
    dispatch::run(
        context, [=, self = sharedAs<DXFCPXEvent>()] { return self->removeFCPXMulticam(multicam); },
        std::move(completion));
}

Result<> DXFCPXEvent::moveFCPXMulticam(const FCPXMulticamPtr& multicam, int index)
{
    return changeMirror([&] { return nodes::moveToDropPosition(m_multicams, multicam, index); });
}

void DXFCPXEvent::moveFCPXMulticam(const FCPXMulticamPtr& multicam, int index, const QObject* context,
                                   Completion<> completion)
{
    dispatch::run(
        context, [=, self = sharedAs<DXFCPXEvent>()] { return self->moveFCPXMulticam(multicam, index); },
        std::move(completion));
}

bool DXFCPXEvent::isIn(const DXLibrary& library) const
{
    // The upward link is fixed at construction and outlasts a removal, so the parent's list is
    // asked too. An event whose library object is gone is in no library.
    const FCPXLibraryPtr parent = fcpxLibrary();
    return parent && parent->isIn(library) && nodes::holds(parent->events(), this);
}

} // namespace client
