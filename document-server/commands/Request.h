#pragma once

#include "document-server/storage/Collection.h"

#include <map>

namespace docserver {

/// One command. It refers to the bytes of its message.
struct Request {
    std::string database;
    Document body;
    std::map<std::string_view, std::vector<Document>> sequences; ///< Lists of documents sent beside the body.

    std::string_view command() const { return body.first().name; }

    /// The collection named by the command's own value, or by another field.
    Result<Namespace> target() const { return target(command()); }
    Result<Namespace> target(std::string_view field) const;

    /// A list of documents, whether it came inside the body or beside it. It must not be empty.
    Result<std::vector<Document>> documents(std::string_view name) const;
};

/// An option that is a document; an empty one when it is absent.
Result<Document> documentOption(Document options, std::string_view name);

/// An option that is a whole number, not negative.
Result<size_t> countOption(Document options, std::string_view name, size_t fallback = 0);

/// Fails when an option is not among the known, which are separated by blanks. Ignoring it would give wrong answers.
Result<> refuseUnknownOptions(Document options, std::string_view known);

} // namespace docserver
