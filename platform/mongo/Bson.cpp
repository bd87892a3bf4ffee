/*
 * Writes Qt values as BSON for the MongoDB driver: whole documents and filters, the settings of a
 * find, and commands. append() picks the BSON type by the value and comes back to itself through
 * appendMap() and appendList() for nested ones. A Place travels down with it, because a text that
 * looks like an object ID is stored as one only where it stands for a document's ID. A failure at
 * any depth passes up as false, and the public functions answer it with one error in place of the
 * half-written document.
 */
#include "platform/mongo/Bson.h"

#include "platform/Values.h"
#include "platform/mongo/Client.h"
#include "platform/mongo/Query.h"

namespace mongo {
namespace {

/// Where a value stands, which decides whether a text is an object ID.
enum class Place {
    Top,        ///< The document itself, or a filter within it: its "_id" is the document's ID.
    Id,         ///< That "_id", or an operand of a condition on it.
    Statements, ///< A command's list of statements, which hold filters and changes.
    Plain,      ///< Anywhere else.
};

// In {"_id": {"$in": [...]}} the key "_id" leads from Top to Id, "$in" keeps that, and the list
// hands it to its elements, so they can become object IDs. An "_id" inside a field such as
// "author" is Plain, since "author" has already left Top.
Place placeOf(const QString& key, Place parent)
{
    if (parent == Place::Top && key == kIdKey)
        return Place::Id;
    // The keys of a statement, such as "q" and "u", each open a filter or a change, in which "_id"
    // is again the document's.
    if (parent == Place::Statements)
        return Place::Top;
    if (key.startsWith('$'))
        return parent;
    return Place::Plain;
}

/// A key or a text in UTF-8. Most are short and plain ASCII, and are converted on the stack rather than into an
/// allocated array.
class Utf8 {
public:
    explicit Utf8(QStringView text)
    {
        // At most 127 characters fit, which leaves room for the closing zero. From 0x80 on a
        // character takes more than one byte in UTF-8, so copying one for one would be wrong.
        if (text.size() < qsizetype(m_onStack.size()) &&
            std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; })) {
            std::ranges::transform(text, m_onStack.begin(), [](QChar c) { return char(c.unicode()); });
            m_onStack[size_t(text.size())] = 0;
            m_data = m_onStack.data();
            m_size = text.size();
        } else {
            m_allocated = text.toUtf8();
            m_data = m_allocated.constData();
            m_size = m_allocated.size();
        }
    }
    // m_data may point into this very object, so a copied pointer would still lead to the old one.
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;

    const char* data() const { return m_data; }
    int size() const { return int(m_size); }

private:
    std::array<char, 128> m_onStack;
    QByteArray m_allocated;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
};

bool append(bson_t* parent, const char* key, const QVariant& value, Place place);

bool appendFields(bson_t* document, const QVariantMap& map, Place place)
{
    for (auto field = map.begin(); field != map.end(); ++field) {
        // Keys are passed zero-terminated, so one that holds a null character would be cut short;
        // it is refused instead. The temporary Utf8 lives until append() returns, and its data
        // with it.
        if (field.key().contains(QChar::Null) ||
            !append(document, Utf8(field.key()).data(), field.value(), placeOf(field.key(), place)))
            return false;
    }
    return true;
}

bool appendMap(bson_t* parent, const char* key, const QVariantMap& map, Place place)
{
    bson_t child;
    if (!bson_append_document_begin(parent, key, -1, &child))
        return false;
    const bool filled = appendFields(&child, map, place);
    // The end is called first, even after a failed fill: the child writes into the parent's
    // buffer, and the parent can't be used again until the child is closed.
    return bson_append_document_end(parent, &child) && filled;
}

bool appendList(bson_t* parent, const char* key, const QVariantList& list, Place place)
{
    bson_t child;
    if (!bson_append_array_begin(parent, key, -1, &child))
        return false;
    bool filled = true;
    // A BSON array is a document whose keys are "0", "1" and so on. The elements inherit the
    // list's own place.
    for (qsizetype i = 0; filled && i < list.size(); ++i)
        filled = append(&child, std::to_string(i).c_str(), list[i], place);
    return bson_append_array_end(parent, &child) && filled;
}

bool append(bson_t* parent, const char* key, const QVariant& value, Place place)
{
    // Has to come before the test for text, which would store the ID as a string.
    if (place == Place::Id && isStoredAsObjectId(value)) {
        bson_oid_t id;
        bson_oid_init_from_string(&id, value.toString().toLatin1().constData());
        return bson_append_oid(parent, key, -1, &id);
    }
    if (values::isText(value)) {
        const Utf8 text(value.toString());
        // The length is given, so a text may hold null characters, unlike a key.
        return bson_append_utf8(parent, key, -1, text.data(), text.size());
    }
    if (values::isBool(value))
        return bson_append_bool(parent, key, -1, value.toBool());
    if (values::isInteger(value))
        return bson_append_int64(parent, key, -1, value.toLongLong());
    if (values::isNumber(value))
        return bson_append_double(parent, key, -1, value.toDouble());
    if (values::isMap(value))
        return appendMap(parent, key, value.toMap(), place);
    if (values::isList(value))
        return appendList(parent, key, value.toList(), place);
    if (values::isNull(value))
        return bson_append_null(parent, key, -1);
    if (value.typeId() == QMetaType::QDateTime)
        return bson_append_date_time(parent, key, -1, value.toDateTime().toMSecsSinceEpoch());
    if (value.typeId() == QMetaType::QRegularExpression) { // Where a query wants a regular expression as a value.
        const auto expression = value.toRegularExpression();
        // Of the expression's options only this one is carried over.
        const bool caseless = expression.patternOptions() & QRegularExpression::CaseInsensitiveOption;
        return bson_append_regex(parent, key, -1, expression.pattern().toUtf8().constData(), caseless ? "i" : "");
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray data = value.toByteArray();
        return bson_append_binary(parent, key, -1, BSON_SUBTYPE_BINARY,
                                  reinterpret_cast<const uint8_t*>(data.constData()), uint32_t(data.size()));
    }
    // A value of any other type fails the whole document instead of being left out.
    return false;
}

Error unstorable()
{
    return {kErrorDomain, InvalidDocument, "The document holds a key or a value that the database can't store"};
}

} // namespace

bool isStoredAsObjectId(const QVariant& value)
{
    if (!values::isText(value))
        return false;
    const QString text = value.toString();
    // Only lower case qualifies, because toText() writes lower case: an ID in capitals would come
    // back as a different text.
    return isObjectId(text) && text == text.toLower();
}

QString toText(const bson_oid_t& id)
{
    // The driver writes a closing zero after the digits, which the returned text leaves out.
    char digits[kObjectIdLength + 1];
    bson_oid_to_string(&id, digits);
    return QString::fromLatin1(digits, kObjectIdLength);
}

Result<Bson> Bson::from(const QVariantMap& map)
{
    Bson document;
    if (!appendFields(document.get(), map, Place::Top))
        return unstorable();
    return document;
}

Result<Bson> Bson::findSettings(const FindOptions& options, qint64 batchSize)
{
    // In the order of their names, as the map of them had them.
    Bson settings;
    bson_t* const document = settings.get();
    bool filled = bson_append_int64(document, "batchSize", -1, batchSize) &&
                  bson_append_int64(document, "limit", -1, options.limit);
    if (filled && !options.fields.isEmpty()) {
        QStringList fields = options.fields;
        fields.sort();
        // A field may stand only once, as in a map: "b", "a", "b" gives a projection of "a" and
        // "b".
        fields.removeDuplicates();
        bson_t projection;
        filled = bson_append_document_begin(document, "projection", -1, &projection);
        for (qsizetype i = 0; filled && i < fields.size(); ++i)
            filled = !fields[i].contains(QChar::Null) && bson_append_int64(&projection, Utf8(fields[i]).data(), -1, 1);
        filled = bson_append_document_end(document, &projection) && filled;
    }
    filled = filled && bson_append_int64(document, "skip", -1, options.skip);
    if (filled && options.sort) {
        bson_t sort;
        // The key is tested before the child is opened, so a refused key leaves nothing open.
        filled = !options.sort->key.contains(QChar::Null) && bson_append_document_begin(document, "sort", -1, &sort);
        if (filled)
            filled = bson_append_int64(&sort, Utf8(options.sort->key).data(), -1, qint64(options.sort->order)) &&
                     bson_append_document_end(document, &sort);
    }
    if (!filled)
        return unstorable();
    return settings;
}

Result<Bson> Bson::command(const char* name, const QVariant& value, const QVariantMap& options)
{
    Bson document;
    // MongoDB takes the first field for the command's name, so it is written before the options,
    // which follow in the order of their keys.
    bool filled = append(document.get(), name, value, Place::Plain);
    // A list is taken for statements, whose filters lie a level deeper. Any other option starts at
    // Top, so an "_id" directly in a filter is treated as the document's.
    for (auto option = options.begin(); filled && option != options.end(); ++option)
        filled = append(document.get(), option.key().toUtf8().constData(), option.value(),
                        values::isList(option.value()) ? Place::Statements : Place::Top);
    if (!filled)
        return unstorable();
    return document;
}

} // namespace mongo
