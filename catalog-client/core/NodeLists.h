#pragma once

#include "catalog-client/core/ClientError.h"
#include "platform/Guarded.h"
#include "platform/Result.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

#include <algorithm>
#include <memory>

/// What the three trees do with their lists of nodes. A node is anything with an `id()`.
namespace client::nodes {

template <typename Node>
using List = QList<std::shared_ptr<Node>>;

/// The first node that matches, or null.
template <typename Node, typename Matches>
std::shared_ptr<Node> find(const List<Node>& list, const Matches& matches)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& node) { return matches(*node); });
    return found == list.end() ? nullptr : *found;
}

template <typename Node>
std::shared_ptr<Node> withID(const List<Node>& list, const QString& id)
{
    return find(list, [&](const Node& node) { return node.id() == id; });
}

/// Whether this very node is in the list.
template <typename Node>
bool holds(const List<Node>& list, const Node* node)
{
    return find(list, [&](const Node& other) { return &other == node; }) != nullptr;
}

/// The position of the node with the same ID, or -1.
template <typename Node>
int indexOf(const List<Node>& list, const std::shared_ptr<Node>& node)
{
    return node ? static_cast<int>(list.indexOf(withID(list, node->id()))) : -1;
}

template <typename Node>
void append(Guarded<List<Node>>& guarded, const std::shared_ptr<Node>& node)
{
    guarded.with([&](List<Node>& list) { list.append(node); });
}

/// Takes out the node with the same ID, if there is one.
template <typename Node>
void remove(Guarded<List<Node>>& guarded, const std::shared_ptr<Node>& node)
{
    guarded.with([&](List<Node>& list) { list.removeOne(withID(list, node->id())); });
}

/// Moves a node in front of the one that stands at `index` now; the count stands for the end.
template <typename Node>
Result<> moveToDropPosition(Guarded<List<Node>>& guarded, const std::shared_ptr<Node>& node, int index)
{
    return guarded.with([&](List<Node>& list) -> Result<> {
        const int from = indexOf(list, node);
        if (from < 0 || index < 0 || index > list.size())
            return invalidParameterError();
        list.move(from, index > from ? index - 1 : index);
        return {};
    });
}

template <typename Node>
QHash<QString, std::shared_ptr<Node>> byID(const List<Node>& list)
{
    QHash<QString, std::shared_ptr<Node>> index;
    for (const auto& node : list)
        index.insert(node->id(), node);
    return index;
}

/// Whether a stored node has a text under each of the keys.
inline bool hasTexts(const QVariantMap& entry, std::initializer_list<const char*> keys)
{
    return std::ranges::all_of(keys, [&](const char* key) { return entry.value(key).typeId() == QMetaType::QString; });
}

} // namespace client::nodes
