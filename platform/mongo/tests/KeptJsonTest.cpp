#include "platform/mongo/KeptJson.h"
#include "platform/mongo/BsonJson.h"
#include "tests/support/TestSupport.h"

namespace {

using Document = std::shared_ptr<bson_t>;

/// A stored asset's shape: its ID first, then a name and a text of `textBytes`.
Document asset(uint8_t id, const QByteArray& name, qsizetype textBytes = 100)
{
    bson_t* const document = bson_new();
    bson_oid_t oid{};
    oid.bytes[11] = id;
    BSON_APPEND_OID(document, "_id", &oid);
    BSON_APPEND_UTF8(document, "name", name.constData());
    BSON_APPEND_UTF8(document, "notes", QByteArray(textBytes, 'n').constData());
    BSON_APPEND_INT64(document, "importdate", 20240305140709251 + id);
    return {document, bson_destroy};
}

/// A document that JSON can't hold, with the same ID as one that it can.
Document withDate(uint8_t id)
{
    bson_t* const document = bson_new();
    bson_oid_t oid{};
    oid.bytes[11] = id;
    BSON_APPEND_OID(document, "_id", &oid);
    BSON_APPEND_DATE_TIME(document, "when", 0);
    return {document, bson_destroy};
}

/// Writes a page through `kept`, each document alone, and expects of each what the writer gives.
void expectAsWritten(mongo::KeptJson& kept, const std::vector<Document>& page)
{
    kept.warm(); // as before a page's find: it changes nothing that is kept
    const quint64 number = mongo::KeptJson::newPage();
    for (size_t index = 0; index < page.size(); ++index) {
        QByteArray expected = "[";
        QByteArray json = "[";
        const bool isWritten = mongo::appendJson(expected, *page[index]);
        EXPECT_EQ(kept.append(json, *page[index], number), isWritten) << index;
        if (isWritten)
            EXPECT_EQ(json, expected) << index;
    }
}

} // namespace

TEST(KeptJson, GivesWhatTheWriterGivesForEveryDocumentOfPagesWrittenAgain)
{
    mongo::KeptJson kept;
    std::vector<Document> page;
    for (uint8_t id = 0; id < 120; ++id)
        page.push_back(asset(id, "clip-" + QByteArray::number(id + 100)));
    expectAsWritten(kept, page);
    expectAsWritten(kept, page);

    // Changed in one byte, its length and ID the same; then one that can't be written, in the place of another; and
    // two whose first bytes are the same, which tell them apart only further on.
    std::vector<Document> changed = page;
    changed[5] = asset(5, "clip-205");
    changed[7] = withDate(7);
    changed.push_back(asset(200, "first"));
    changed.push_back(asset(200, "other"));
    expectAsWritten(kept, changed);
    expectAsWritten(kept, changed);
    expectAsWritten(kept, page);

    // Pages of more than it keeps, and one of a few after them.
    std::vector<Document> large;
    for (uint8_t id = 0; id < 250; ++id)
        large.push_back(asset(id, "large", 8 * 1024));
    expectAsWritten(kept, large);
    expectAsWritten(kept, large);
    expectAsWritten(kept, page);
    expectAsWritten(kept, std::vector<Document>(large.begin(), large.begin() + 3));
    expectAsWritten(kept, page);
}

TEST(KeptJson, GivesWhatTheWriterGivesForADocumentChangedBeforeEveryPage)
{
    // Each version has the ID and the length of the one before, as a view's page after each edit of one asset, for
    // more pages than the places that the kept documents have; then the first version again.
    mongo::KeptJson kept;
    std::vector<Document> page;
    for (uint8_t id = 0; id < 100; ++id)
        page.push_back(asset(id, "clip-" + QByteArray::number(id + 100)));
    const Document first = page[0];
    for (int version = 0; version < 1'500; ++version) {
        page[0] = asset(0, QByteArray::number(10'000 + version));
        expectAsWritten(kept, page);
    }
    page[0] = first;
    expectAsWritten(kept, page);
}
