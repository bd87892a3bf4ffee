#pragma once

// Values to BSON and back. Only for code that links libbson itself.

#include "platform/Result.h"

#include <bson/bson.h>

#include <memory>

namespace mongo {

struct FindOptions;

inline const QString kIdKey = QStringLiteral("_id");
inline constexpr int kObjectIdLength = 24;

/// Whether this value, under "_id", stands for an object ID.
bool isStoredAsObjectId(const QVariant& value);
QString toText(const bson_oid_t& id);

/// Owns a BSON document.
class Bson {
public:
    Bson() : m_document(bson_new()) {}

    /// Fails for a key with a null character or a value of a kind that can't be stored.
    static Result<Bson> from(const QVariantMap& map);

    /// A command: the database wants its name first, which a sorted map can't promise.
    static Result<Bson> command(const char* name, const QVariant& value, const QVariantMap& options = {});

    /// The settings of a find beside its filter: its skip, limit, batch size, sort and projection, written straight
    /// from the options where a map of them took an allocation for each. Fails for a key with a null character.
    static Result<Bson> findSettings(const FindOptions& options, qint64 batchSize);

    bson_t* get() const { return m_document.get(); }

private:
    struct Destroy {
        void operator()(bson_t* document) const { bson_destroy(document); }
    };
    std::unique_ptr<bson_t, Destroy> m_document;
};

/// Turns a document into a map. The keys that a thread reads are kept, and their texts shared by every map it makes.
QVariantMap toVariantMap(const bson_t& document);

} // namespace mongo
