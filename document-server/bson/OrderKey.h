#pragma once

#include "document-server/bson/Document.h"

#include <string>

namespace docserver {

/// Bytes that compare as the values they stand for do. Filters, sorts and indexes all use them, and so can't
/// disagree. The first byte is the kind: numbers of every type are one kind, and a missing value is null.
/// Indexes store these bytes: the encoding is part of the file format.
using OrderKey = std::string;

void appendOrderKey(OrderKey& key, Value value);
OrderKey orderKey(Value value);

/// What an empty array sorts as: before null.
OrderKey emptyArraySortKey();

/// The keys from `from` up to, but without, `to`.
struct KeyRange {
    OrderKey from;
    OrderKey to;

    // The values that compare so with `key`. They are always of its kind.
    static KeyRange equalTo(const OrderKey& key) { return {key, key + '\0'}; }
    static KeyRange below(const OrderKey& key) { return {key.substr(0, 1), key}; }
    static KeyRange upTo(const OrderKey& key) { return {key.substr(0, 1), key + '\0'}; }
    static KeyRange above(const OrderKey& key) { return {key + '\0', OrderKey(1, char(key.front() + 1))}; }
    static KeyRange atLeast(const OrderKey& key) { return {key, OrderKey(1, char(key.front() + 1))}; }
};

} // namespace docserver
