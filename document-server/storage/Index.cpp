// The keys of a document that an index holds: its ordered keys, or a text index's folded columns.

#include "document-server/storage/Index.h"

#include "document-server/storage/TextIndex.h"

namespace docserver {

namespace {

/// Between the texts of an array in a text index's column.
constexpr char kTextSeparator = '\x1f';

/// The last of a text index's keys of a loose row.
constexpr char kLooseMark = '\x01';

/// Clears `isPlain` where a text is not ASCII: where folding may lose what a pattern would tell apart.
std::string foldedTexts(const FieldPath& path, Document document, bool& isPlain)
{
    std::string column;
    const auto add = [&](Value value) {
        if (value.type != Type::Text)
            return;
        if (!column.empty())
            column += kTextSeparator;
        const std::string_view text = value.text();
        isPlain = isPlain && std::ranges::all_of(text, [](char byte) { return (byte & 0x80) == 0; });
        column += text::fold(text);
    };
    path.anyValue(document, [&](Value value) {
        if (value.type == Type::Array) {
            for (const Field& element : value.document())
                add(element.value);
        }
        add(value);
        return false;
    });
    return column;
}

} // namespace

std::vector<OrderKey> Index::keysOf(Document document) const
{
    std::vector<OrderKey> keys;
    if (kind == Kind::Text) {
        bool isPlain = true;
        for (const FieldPath& column : paths)
            keys.push_back(foldedTexts(column, document, isPlain));
        keys.push_back(isPlain ? OrderKey() : OrderKey(1, kLooseMark));
        return keys;
    }
    keys = paths.front().keysOf(document);
    for (size_t field = 1; field < paths.size(); ++field) {
        std::vector<OrderKey> joined;
        const std::vector<OrderKey> further = paths[field].keysOf(document);
        for (const OrderKey& key : keys) {
            for (const OrderKey& next : further)
                joined.push_back(key + next);
        }
        keys = std::move(joined);
    }
    return keys;
}

} // namespace docserver
