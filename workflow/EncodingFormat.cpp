/*
 * Converts an encoding format to and from a map by means of two tables that pair a key with a
 * member. Both directions loop over the same tables, so a member entered there is read and written
 * without further code, while one that is left out gets lost on the way through a map.
 */
#include "workflow/EncodingFormat.h"

#include "platform/Values.h"

namespace {

constexpr std::pair<const char*, QString EncodingFormat::*> kTexts[] = {
    {"selectedFormatName", &EncodingFormat::name},
    {"selectedFormatType", &EncodingFormat::type},
    {"selectedFormatExtension", &EncodingFormat::extension},
    {"selectedOutputPath", &EncodingFormat::outputPath},
};

constexpr std::pair<const char*, int EncodingFormat::*> kNumbers[] = {
    {"selectedFormatIndex", &EncodingFormat::formatIndex},
    {"selectedResolutionIndex", &EncodingFormat::resolutionIndex},
    {"selectedWidth", &EncodingFormat::width},
    {"selectedHeight", &EncodingFormat::height},
};

} // namespace

EncodingFormat EncodingFormat::fromDictionary(const QVariantMap& dictionary)
{
    EncodingFormat format;
    for (const auto& [key, member] : kTexts)
        format.*member = dictionary.value(key).toString();
    // The fallback is -1 and not 0, because 0 is a real choice, such as the master's resolution.
    for (const auto& [key, member] : kNumbers)
        format.*member = static_cast<int>(values::toInteger(dictionary.value(key), -1));
    return format;
}

QVariantMap EncodingFormat::toDictionary() const
{
    QVariantMap dictionary;
    for (const auto& [key, member] : kTexts)
        dictionary.insert(key, this->*member);
    for (const auto& [key, member] : kNumbers)
        dictionary.insert(key, this->*member);
    return dictionary;
}
