/*
 * Keeps a library's imported Final Cut Pro items as a tree of nodes, libraries holding events
 * holding multicam clips, and converts it to and from the stored lists. For the base class,
 * entries gives the lists to store, and rebuilder gives a function that turns stored lists into
 * nodes. The list m_items is replaced or altered only there and in the edits handed to change. A
 * rebuild uses existing nodes again by ID, so an object that a caller holds can stay part of the
 * mirror after a reload. Lookups walk a copy of the list.
 */
#include "catalog-client/core/FCPXMirror.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Paths.h"

namespace client {

/// Turns the file's lists into nodes. A node that its parent held when the builder was made is used again.
struct FCPXMirror::Builder {
    Builder(LibraryPtr owner, const QList<FCPXLibraryPtr>& items) : owner(std::move(owner))
    {
        for (const FCPXLibraryPtr& item : items) {
            // Top-level items have no parent node, so they go under the null key. Within one
            // parent a repeated ID keeps the last node.
            known[nullptr].insert(item->id(), item);
            for (const FCPXEventPtr& event : item->events()) {
                known[item.get()].insert(event->id(), event);
                for (const FCPXMulticamPtr& multicam : event->multicamItems())
                    known[event.get()].insert(multicam->id(), multicam);
            }
        }
    }

    /// The node that `parent` held under the ID of `fresh`, given its name; else `fresh` itself.
    template <typename Node>
    std::shared_ptr<Node> reuse(const FCPXNode* parent, const std::shared_ptr<Node>& fresh)
    {
        // The cast holds because the children of one parent are all of one type. Taking removes
        // the node, so it is used once: of two entries with ID "A" under the same parent, the
        // first gets the old node and the second its own new one.
        const auto kept = std::static_pointer_cast<Node>(known[parent].take(fresh->id()));
        if (!kept)
            return fresh;
        kept->m_name.set(fresh->name());
        return kept;
    }

    QList<FCPXLibraryPtr> libraries(const QVariantList& entries)
    {
        QList<FCPXLibraryPtr> built;
        for (const QVariant& value : entries) {
            const QVariantMap entry = value.toMap();
            // An entry that fails the check is left out with all that is nested in it, and so is
            // missing from what entries gives next.
            if (!nodes::hasTexts(entry, {"id", "path"}))
                continue;
            const QString path = entry.value("path").toString();
            // The default stands in only for a missing key; a stored empty name stays empty.
            const QString name = entry.value("name", paths::stem(path)).toString(); // older files have none
            const auto item =
                reuse(nullptr, std::make_shared<DXFCPXLibrary>(entry.value("id").toString(), name, path, owner));
            item->m_path.set(path);
            // Uses what reuse returned: its address is the key to the events known before, and the
            // events must link to the node that stays in the tree.
            item->m_events.set(events(entry.value("events").toList(), item));
            built.append(item);
        }
        return built;
    }

    QList<FCPXEventPtr> events(const QVariantList& entries, const FCPXLibraryPtr& item)
    {
        QList<FCPXEventPtr> built;
        for (const QVariant& value : entries) {
            const QVariantMap entry = value.toMap();
            if (!nodes::hasTexts(entry, {"id", "name"}))
                continue;
            // The old event is looked up under this library alone, so an event moved to another
            // library becomes a new node.
            const auto event =
                reuse(item.get(), std::make_shared<DXFCPXEvent>(entry.value("id").toString(),
                                                                entry.value("name").toString(), owner, item));
            event->m_multicams.set(multicams(entry.value("multicams").toList(), event));
            built.append(event);
        }
        return built;
    }

    QList<FCPXMulticamPtr> multicams(const QVariantList& entries, const FCPXEventPtr& event)
    {
        QList<FCPXMulticamPtr> built;
        for (const QVariant& value : entries) {
            const QVariantMap entry = value.toMap();
            if (!nodes::hasTexts(entry, {"id", "name"}))
                continue;
            const auto type = static_cast<MulticamType>(entry.value("type").toInt());
            built.append(
                reuse(event.get(), std::make_shared<DXFCPXMulticam>(entry.value("id").toString(),
                                                                    entry.value("name").toString(), type, event)));
        }
        return built;
    }

    LibraryPtr owner;
    QHash<const FCPXNode*, QHash<QString, std::shared_ptr<FCPXNode>>> known; ///< By parent, then by ID.
};

FCPXMirror::FCPXMirror(DXLibrary& library)
    : LibraryTree(library, {"fcpxlibraries", &DXCorvixUtil::fcpxLibraryPlistWithPackageFolder, true})
{}

FCPXLibraryPtr FCPXMirror::fcpxLibraryWithID(const QString& id) const
{
    return nodes::withID(fcpxLibraryItems(), id);
}

FCPXEventPtr FCPXMirror::fcpxEventWithID(const QString& id) const
{
    // IDs are matched library by library in list order: where two libraries hold an event "E1",
    // the first one's is returned.
    for (const FCPXLibraryPtr& item : fcpxLibraryItems()) {
        if (FCPXEventPtr event = item->fcpxEventWithID(id))
            return event;
    }
    return nullptr;
}

FCPXMulticamPtr FCPXMirror::fcpxMulticamWithID(const QString& id) const
{
    for (const FCPXLibraryPtr& item : fcpxLibraryItems()) {
        for (const FCPXEventPtr& event : item->events()) {
            if (FCPXMulticamPtr multicam = event->fcpxMulticamWithID(id))
                return multicam;
        }
    }
    return nullptr;
}

Result<QList<FCPXLibraryPtr>> FCPXMirror::loadFCPXLibraries()
{
    RETURN_IF_FAILED(load());
    return fcpxLibraryItems();
}

void FCPXMirror::loadFCPXLibraries(const QObject* context, Completion<QList<FCPXLibraryPtr>> completion)
{
    inBackground(
        context, [this] { return loadFCPXLibraries(); }, std::move(completion));
}

Result<FCPXLibraryPtr> FCPXMirror::addFCPXLibraryWithPath(const QString& path, const QString& id)
{
    if (path.isEmpty() || id.isEmpty())
        return missingParameterError();
    const auto item = std::make_shared<DXFCPXLibrary>(id, paths::stem(path), path, sharedLibrary());
    const Result<> saved = change([&] {
        nodes::append(m_items, item);
        return Result<>();
    });
    RETURN_IF_FAILED(saved);
    return item;
}

Result<> FCPXMirror::removeFCPXLibrary(const FCPXLibraryPtr& item)
{
    if (!item)
        return missingParameterError();
    return change([&] {
        nodes::remove(m_items, item);
        // Succeeds whether or not the list held the item.
        return Result<>();
    });
}

void FCPXMirror::removeFCPXLibrary(const FCPXLibraryPtr& item, const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return removeFCPXLibrary(item); }, std::move(completion));
}

Result<> FCPXMirror::moveFCPXLibrary(const FCPXLibraryPtr& item, int index)
{
    return change([&] { return nodes::moveToDropPosition(m_items, item, index); });
}

void FCPXMirror::moveFCPXLibrary(const FCPXLibraryPtr& item, int index, const QObject* context, Completion<> completion)
{
    inBackground(
        context, [=, this] { return moveFCPXLibrary(item, index); }, std::move(completion));
}

QVariantList FCPXMirror::entries() const
{
    QVariantList entries;
    // List order is the stored order, which is how a move lasts.
    for (const FCPXLibraryPtr& item : fcpxLibraryItems())
        entries.append(item->fcpxLibraryDictionary());
    return entries;
}

std::function<void(const QVariantList&)> FCPXMirror::rebuilder()
{
    // The known nodes are gathered now, not when the function runs. Running uses them up, hence
    // the mutable lambda, so each load needs a new rebuilder to find them again.
    return [this, builder = Builder(sharedLibrary(), fcpxLibraryItems())](const QVariantList& entries) mutable {
        m_items.set(builder.libraries(entries));
    };
}

} // namespace client
