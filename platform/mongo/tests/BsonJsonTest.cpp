#include "platform/mongo/BsonJson.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <thread>

namespace {

using Fill = std::function<void(bson_t*)>;

/// Appends the document that `fill` makes.
bool append(QByteArray& json, const Fill& fill)
{
    const std::unique_ptr<bson_t, decltype(&bson_destroy)> document(bson_new(), bson_destroy);
    fill(document.get());
    return mongo::appendJson(json, *document);
}

/// The JSON text of a document that `fill` makes, or "failed".
QByteArray written(const Fill& fill)
{
    QByteArray json;
    return append(json, fill) ? json : "failed";
}

Fill withDouble(double number)
{
    return [number](bson_t* document) { BSON_APPEND_DOUBLE(document, "n", number); };
}

Fill withText(const QByteArray& key, const QByteArray& text)
{
    return [=](bson_t* document) {
        bson_append_utf8(document, key.constData(), int(key.size()), text.constData(), int(text.size()));
    };
}

} // namespace

TEST(BsonJson, WritesEachKindAsClientsReadIt)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    const struct {
        Fill fill;
        QByteArray json;
    } cases[] = {
        {[](bson_t*) {}, "{}"},
        {[](bson_t* d) { BSON_APPEND_INT32(d, "n", std::numeric_limits<int32_t>::min()); }, R"({"n":-2147483648})"},
        {[](bson_t* d) { BSON_APPEND_INT64(d, "n", std::numeric_limits<int64_t>::max()); },
         R"({"n":9223372036854775807})"},
        {[](bson_t* d) { BSON_APPEND_INT64(d, "n", std::numeric_limits<int64_t>::min()); },
         R"({"n":-9223372036854775808})"},
        {[](bson_t* d) { BSON_APPEND_INT64(d, "date", 20240305140709251); }, R"({"date":20240305140709251})"},
        {withDouble(0.5), R"({"n":0.5})"},
        {withDouble(25.0), R"({"n":25})"},
        {withDouble(-0.0), R"({"n":0})"},
        {withDouble(0.1 + 0.2), R"({"n":0.30000000000000004})"},
        {withDouble(1e300), R"({"n":1e+300})"},
        {withDouble(-1e-7), R"({"n":-1e-07})"},
        {withDouble(kExact), R"({"n":9007199254740992})"},
        {withDouble(-kExact), R"({"n":-9007199254740992})"},
        {withDouble(kExact + 2), R"({"n":9007199254740994})"},
        {withDouble(std::nan("")), "failed"},
        {withDouble(-std::numeric_limits<double>::infinity()), "failed"},
        {[](bson_t* d) {
             BSON_APPEND_BOOL(d, "yes", true);
             BSON_APPEND_BOOL(d, "no", false);
             BSON_APPEND_NULL(d, "none");
             BSON_APPEND_MINKEY(d, "other");
         },
         R"({"yes":true,"no":false,"none":null,"other":null})"},
        {[](bson_t* d) {
             bson_oid_t id;
             bson_oid_init_from_string(&id, "65e700000000000000017ae9");
             BSON_APPEND_OID(d, "_id", &id);
             BSON_APPEND_INT32(d, "after", 1);
         },
         R"({"_id":"65e700000000000000017ae9","after":1})"},
        {[](bson_t* d) {
             bson_t inner, list, deepest, empty;
             BSON_APPEND_DOCUMENT_BEGIN(d, "inner", &inner);
             BSON_APPEND_ARRAY_BEGIN(&inner, "list", &list);
             BSON_APPEND_INT32(&list, "0", 1);
             BSON_APPEND_UTF8(&list, "1", "x");
             BSON_APPEND_DOCUMENT_BEGIN(&list, "2", &deepest);
             bson_append_document_end(&list, &deepest);
             bson_append_array_end(&inner, &list);
             BSON_APPEND_ARRAY_BEGIN(&inner, "empty", &empty);
             bson_append_array_end(&inner, &empty);
             bson_append_document_end(d, &inner);
             BSON_APPEND_UTF8(d, "last", "");
         },
         R"({"inner":{"list":[1,"x",{}],"empty":[]},"last":""})"},
        {[](bson_t* d) { BSON_APPEND_DATE_TIME(d, "when", 1); }, "failed"},
        {[](bson_t* d) {
             bson_t inner;
             BSON_APPEND_ARRAY_BEGIN(d, "list", &inner);
             bson_append_binary(&inner, "0", 1, BSON_SUBTYPE_BINARY, reinterpret_cast<const uint8_t*>("b"), 1);
             bson_append_array_end(d, &inner);
         },
         "failed"},
    };
    for (const auto& [fill, json] : cases)
        EXPECT_EQ(written(fill), json);
}

/// Each length of number, on both sides of each power of ten, and of both signs, is written as its digits.
TEST(BsonJson, WritesEveryLengthOfNumberAsItsDigits)
{
    QList<qint64> numbers{0, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 power = 1; power <= std::numeric_limits<qint64>::max() / 10; power *= 10) {
        for (const qint64 number : {power - 1, power, power + 1, 10 * power - 1})
            numbers << number << -number;
    }
    for (const qint64 number : numbers) {
        EXPECT_EQ(written([number](bson_t* d) { BSON_APPEND_INT64(d, "n", number); }),
                  "{\"n\":" + QByteArray::number(number) + '}');
    }
}

/// A document whose bytes don't add up, or that holds a kind that stored assets don't, is written as libbson's own
/// reading of it gives.
TEST(BsonJson, WritesOddDocumentsAsLibbsonReadsThem)
{
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray document;
        for (const int value : values)
            document += char(value);
        return document;
    };
    const struct {
        QByteArray document;
        QByteArray json;
    } cases[] = {
        {bytes({15, 0, 0, 0, 2, 'a', 0, 3, 0, 0, 0, 'x', 'y', 0, 0}), R"({"a":"xy"})"},
        {bytes({15, 0, 0, 0, 2, 'a', 0, 50, 0, 0, 0, 'x', 'y', 0, 0}), "{}"},
        {bytes({15, 0, 0, 0, 2, 'a', 0, 3, 0, 0, 0, 'x', 'y', 'z', 0}), "{}"},
        {bytes({9, 0, 0, 0, 8, 'b', 0, 2, 0}), "{}"},
        {bytes({16, 0, 0, 0, 0x11, 't', 0, 1, 0, 0, 0, 2, 0, 0, 0, 0}), R"({"t":null})"},
        {bytes({21, 0, 0, 0, 16, 'n', 0, 7, 0, 0, 0, 3, 'd', 0, 6, 0, 0, 0, 10, 0, 0}), R"({"n":7,"d":{}})"},
        {bytes({21, 0, 0, 0, 16, 'n', 0, 7, 0, 0, 0, 3, 'd', 0, 9, 0, 0, 0, 10, 0, 0}), R"({"n":7})"},
    };
    for (const auto& [document, json] : cases) {
        bson_t stored;
        ASSERT_TRUE(
            bson_init_static(&stored, reinterpret_cast<const uint8_t*>(document.constData()), size_t(document.size())));
        QByteArray written;
        EXPECT_TRUE(mongo::appendJson(written, stored));
        EXPECT_EQ(written, json) << document.toHex().toStdString();
    }
}

/// Texts are escaped as Qt's writer escapes them, wherever the character that needs it falls, in keys as in values,
/// and whatever follows them.
TEST(BsonJson, EscapesTextsAsQtsWriterDoes)
{
    QByteArray lengthy(10'000, 'a');
    for (const qsizetype at : {0, 4095, 4096, 4097, 8191, 9999})
        lengthy[at] = "\"\\\n\x1f"[at % 4];
    QList<QByteArray> texts{"", "plain ASCII", "ü 撮影 🎬 and more after them", lengthy};
    for (int byte = 1; byte < 0x80; ++byte) {
        for (int at = 0; at < 41; ++at) {
            QByteArray text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO";
            text[at] = char(byte);
            texts << text;
        }
    }
    // Each length up to two blocks and a word, with an escape at each place, and none.
    const QByteArray alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO";
    for (qsizetype length = 1; length <= alphabet.size(); ++length) {
        texts << alphabet.left(length);
        for (const char escaped : {'"', '\\', '\n', '\x01'}) {
            for (qsizetype at = 0; at < length; ++at)
                texts << alphabet.left(length).replace(at, 1, &escaped, 1);
        }
    }
    for (const QByteArray& text : texts) {
        const QString readable = QString::fromUtf8(text);
        for (const QByteArray& key : {QByteArray("t"), text}) {
            if (key.isEmpty())
                continue;
            const QVariantMap document{{QString::fromUtf8(key), readable}};
            EXPECT_EQ(written(withText(key, text)), QJsonDocument::fromVariant(document).toJson(QJsonDocument::Compact))
                << text.left(40).toStdString();
        }
        // Followed by more of its document, whose bytes the writer may read past the text's own.
        const QByteArray after(20, 'z');
        const QVariantMap document{{"a", readable}, {"z", QString(after)}};
        const Fill fill = [&](bson_t* d) {
            withText("a", text)(d);
            withText("z", after)(d);
        };
        EXPECT_EQ(written(fill), QJsonDocument::fromVariant(document).toJson(QJsonDocument::Compact))
            << text.left(40).toStdString();
    }
}

/// Every byte that JSON doesn't escape is copied as it is, the bytes of other scripts too, at each place of a block and
/// of the word after two, where a quote or a backslash stands beside it.
TEST(BsonJson, CopiesTheBytesThatNeedNoEscape)
{
    for (int byte = 0x20; byte <= 0xff; ++byte) {
        if (byte == '"' || byte == '\\')
            continue;
        for (const qsizetype at : {0, 15, 16, 31, 32, 40}) {
            QByteArray text(41, 'a');
            text[at] = char(byte);
            QByteArray escaped = text;
            if (at > 0) {
                text[at - 1] = byte % 2 ? '"' : '\\';
                escaped = text.left(at - 1) + '\\' + text.mid(at - 1);
            }
            EXPECT_EQ(written(withText("t", text)), R"({"t":")" + escaped + R"("})") << byte << " at " << at;
        }
    }
}

/// Documents go one after another at the end of what the array holds, whatever room it has, and never into a copy
/// that shares its bytes.
TEST(BsonJson, AppendsToWhatTheArrayHolds)
{
    const auto appendAll = [](QByteArray& json) {
        for (const QByteArray& text : {QByteArray("first"), QByteArray(5'000, 'x'), QByteArray("last")}) {
            json += json.endsWith('}') ? "," : "";
            ASSERT_TRUE(append(json, withText("t", text)));
        }
    };
    const QByteArray expected = "[{\"t\":\"first\"},{\"t\":\"" + QByteArray(5'000, 'x') + "\"},{\"t\":\"last\"}";

    QByteArray empty = "[";
    appendAll(empty);
    EXPECT_EQ(empty, expected);

    QByteArray roomy = "[";
    roomy.reserve(100'000);
    appendAll(roomy);
    EXPECT_EQ(roomy, expected);
    EXPECT_EQ(roomy.constData()[roomy.size()], '\0');

    const QByteArray original = "[";
    QByteArray shared = original;
    appendAll(shared);
    EXPECT_EQ(shared, expected);
    EXPECT_EQ(original, "[");
}

namespace {

/// A document of texts under these keys, in this order, each text its key and then `padding` letters, and after them
/// an object of numbers under the inner keys, where there are any.
Fill withKeys(const QList<QByteArray>& keys, qsizetype padding, const QList<QByteArray>& innerKeys = {})
{
    return [=](bson_t* document) {
        for (const QByteArray& key : keys) {
            const QByteArray text = key + QByteArray(padding, 'p');
            bson_append_utf8(document, key.constData(), int(key.size()), text.constData(), int(text.size()));
        }
        if (innerKeys.isEmpty())
            return;
        bson_t inner;
        BSON_APPEND_DOCUMENT_BEGIN(document, "inner", &inner);
        for (const QByteArray& key : innerKeys)
            bson_append_int32(&inner, key.constData(), int(key.size()), 7);
        bson_append_document_end(document, &inner);
    };
}

} // namespace

/// A page's documents are written one after another on one thread, which then knows the keys of those before: each
/// document is still written as it would be on its own, whatever keys came before it and in whichever places.
TEST(BsonJson, WritesEachDocumentOfAPageAsOnItsOwn)
{
    const QByteArray k31(31, 'k');
    const QByteArray k32(32, 'k');
    const QList<QByteArray> catalog{"name", "video_frame_rate", "audio_sample_rate"};
    // More keys than the writer keeps places for, with one that comes again beyond them.
    QList<QByteArray> many;
    for (int key = 0; key < 1'100; ++key)
        many << "key" + QByteArray::number(key);
    many << "key1090"
         << "key1091";
    const QList<Fill> page{
        withKeys(catalog, 40, {"duration", "video_width"}),
        withKeys(catalog, 40, {"duration", "video_width"}), // the same keys again
        withKeys({"names", "video_frame_rate", "audio_sample_rate"}, 40),
        withKeys({"nam", "video_frame_ratE", "audio_sample_rate"}, 40), // a key that ends before and one that differs
        withKeys({"name"}, 40, {"duration"}),                           // fewer
        withKeys({"name", "extra", "video_frame_rate", "audio_sample_rate", "more"}, 40, {"video_width", "duration"}),
        withKeys({k31, k32, k31 + "x", k32 + "xy"}, 40), // keys around the longest kept
        withKeys({k31, k32, k31 + "y", k32 + "xy"}, 40),
        withKeys({"q\"k", "tab\tk", "back\\k"}, 40), // keys that are escaped
        withKeys({"q\"k", "tab\tk", "back\\k"}, 40),
        withKeys({"q\"k", "tab\tk", "back\\x"}, 40),
        withKeys(catalog, 0, {"duration"}), // the last bytes of a document hold fewer than a key's kept bytes
        withKeys({"name", "video_frame_rate", "audio_sample"}, 0),
        [](bson_t* d) {
            BSON_APPEND_UTF8(d, "name", "one that fails half way");
            BSON_APPEND_DATE_TIME(d, "when", 1);
        },
        withKeys(many, 1),
        withKeys(many, 1),
        withKeys(catalog, 40, {"duration", "video_width"}),
    };

    // Each document written on a new thread, which knows no key before it.
    QList<QByteArray> alone;
    for (const Fill& fill : page)
        std::thread([&] { alone << written(fill); }).join();
    // The whole page twice on this one, so that each document also follows the same page's last.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype at = 0; at < page.size(); ++at)
            EXPECT_EQ(written(page[at]), alone[at]) << "document " << at << ", round " << round;
    }
    EXPECT_EQ(alone.first(), R"({"name":"name)" + QByteArray(40, 'p') + R"(","video_frame_rate":"video_frame_rate)" +
                                 QByteArray(40, 'p') + R"(","audio_sample_rate":"audio_sample_rate)" +
                                 QByteArray(40, 'p') + R"(","inner":{"duration":7,"video_width":7}})");
}
