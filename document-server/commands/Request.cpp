/*
 * Turns the raw fields of a command into checked values: each function gives either something that
 * a command can use as it stands or a failure that names the field or collection at fault.
 */
#include "document-server/commands/Request.h"

#include "document-server/Errors.h"

namespace docserver {

Result<Namespace> Request::target(std::string_view field) const
{
    const std::string_view collection = body[field].text();
    if (database.empty() || collection.empty())
        return failure(Code::InvalidNamespace, "The command names no collection", command());
    return Namespace{database, std::string(collection)};
}

Result<std::vector<Document>> Request::documents(std::string_view name) const
{
    const auto sequence = sequences.find(name);
    // Documents sent beside the body come first and those inside it follow: two beside and one
    // inside give a list of three. The "index" in a write's errors counts in this order.
    std::vector<Document> list = sequence == sequences.end() ? std::vector<Document>() : sequence->second;
    for (const Field& element : body[name].document()) {
        if (element.value.type != Type::Document)
            return failure(Code::TypeMismatch, "This list may hold only objects", name);
        list.push_back(element.value.document());
    }
    if (list.empty())
        return failure(Code::BadValue, "This list must not be empty", name);
    return list;
}

Result<Document> documentOption(Document options, std::string_view name)
{
    const Value value = options[name];
    // An explicit null passes like an absent option, and both give an empty document.
    if (value.exists() && value.type != Type::Document && value.type != Type::Null)
        return failure(Code::TypeMismatch, "This option must be an object", name);
    return value.document();
}

Result<size_t> countOption(Document options, std::string_view name, size_t fallback)
{
    const Value value = options[name];
    if (!value.exists())
        return fallback;
    // A value with no integer becomes -1, so one check refuses it together with negative numbers.
    const qint64 count = value.integer().value_or(-1);
    if (count < 0)
        return failure(Code::BadValue, "This option must be a whole number and not negative", name);
    return size_t(count);
}

Result<> refuseUnknownOptions(Document options, std::string_view known)
{
    // With blanks at both ends only whole words match: "u" is found in "q u multi upsert", but
    // "up" is not.
    const std::string words = ' ' + std::string(known) + ' ';
    for (const Field& option : options) {
        if (words.find(' ' + std::string(option.name) + ' ') == words.npos)
            return failure(Code::CommandNotSupported, "This option is not supported", option.name);
    }
    return {};
}

} // namespace docserver
