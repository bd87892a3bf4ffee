#include "platform/Values.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Json.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/Texts.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>

#include <atomic>
#include <future>

namespace {

constexpr qint64 kDate = 20240305140709251;

const QVariantMap kDocument = {{"date", kDate},
                               {"negative", -1},
                               {"rate", 29.97},
                               {"flag", true},
                               {"name", "a <b> & \"ü\" 撮影"},
                               {"empty", ""},
                               {"nested", QVariantMap{{"list", QVariantList{1, "two"}}}}};

const char* const kTexts[] = {
    R"({"a": 1, "b": -7, "c": 9223372036854775807, "d": -9223372036854775808, "e": 9223372036854775808})",
    R"([0, -0, 0.5, -2.25, 25.0, 1e3, 1E-2, 12345678901234567890123])",
    // Decimals without a fraction, which Qt's reader gives as whole numbers where they fit in 64 bits.
    R"([700.0, 0.0, -5.0, 1.5, 9007199254740993.0, 123456789012345678.0, 4503599627370497.5])",
    R"([9223372036854775807.0, -9223372036854775808.0, 9223372036854775808.0, -9223372036854777856.0])",
    R"([01])",
    R"([1.])",
    R"([.5])",
    R"([-])",
    R"([1.5e])",
    R"({"t": true, "f": false, "n": null, "list": [], "map": {}, "deep": [[[{"x": [1]}]]]})",
    R"({"s": "a\"b\\c\/d\b\f\n\r\t", "u": "\u00fc\u6483\ud83c\udfac", "raw": "ü 撮影 🎬", "z": "\u0000"})",
    R"({"lone": "\ud83c"})",
    R"({"low": "\udfac x"})",
    R"({"bad": "\x"})",
    R"({"short": "\u12"})",
    "{\"ctl\": \"a\tb\"}",
    "{\"utf\": \"\xC3\"}",
    "{\"over\": \"\xC0\xAF\"}",
    "{\"surrogate\": \"\xED\xA0\x80\"}",
    R"({"k": 1, "k": 2})",
    // Names out of order, repeated, as prefixes of each other, escaped, empty or not ASCII, in objects that
    // follow each other with the same names or others.
    R"([{"b": 1, "a": 2, "c": 3}, {"b": 4, "a": 5, "c": 6}, {"a": 7, "b": 8}, {"b": 9, "c": 10, "a": 11}])",
    R"({"a": 1, "b": 2, "a": 3, "c": 4, "b": 5, "d": 6, "c": 7})",
    R"({"c": 1, "a": 2, "b": 3, "c": 4})",
    R"([{"ab": 1, "a": 2, "abc": 3, "b": 4}, {"ab": 5, "abc": 6, "a": 7}])",
    R"([{"x"y": 1, "x": 2, "xy": 3}, {"x"y": 4, "x": 5, "xy": 6}])",
    R"([{"": 1, "a": 2, "": 3}, {"é": 1, "e": 2, "f": 3, "é": 4}, {"e": 5, "é": 6}])",
    R"({"z": {"b": 1, "a": 2}, "y": [{"b": 3}, {"b": 4, "a": 5}], "x": {"b": 6}})",
    // Objects in a row with the same names in order, which come to be copied, and those that break the run:
    // a name more or less, another in its place, a name twice, objects of those names within them.
    R"([{"a": 1, "b": 2}, {"a": 3, "b": 4}, {"a": 5, "b": 6}, {"a": 7}, {"a": 8, "b": 9, "c": 10},
        {"a": 11, "b": 12, "c": 13}, {"a": 14, "b": 15, "d": 16}, {"a": 17, "b": 18, "c": 19}, {"a": 20, "b": 21}])",
    R"([{"a": 1, "b": 2, "a": 3}, {"a": 4, "b": 5, "a": 6}, {"a": 7, "b": 8, "a": 9}, {"a": 10, "b": 11}])",
    R"([{"a": {"a": 1, "b": 2}, "b": [{"a": 3, "b": {}}]}, {"a": {"a": 5, "b": 6}, "b": [{"a": 7, "b": [8]}]},
        {"a": {"a": 9, "b": 10}, "b": [{"a": 11, "b": 12}]}, {"a": {"a": 13, "b": 14}, "b": []}])",
    R"([{"e": 1, "é": 2}, {"e": 3, "é": 4}, {"e": 5, "é": 6}, {"é": 7, "e": 8}, {"é": 9, "e": 10}, {"é": 11, "e": 12}])",
    R"({"long": "abcdefghijklmnopqrstuvwxyz \"quoted\" back\\slash 0123456789 ü 撮影 and on and on"})",
    "{\"ctl\": \"abcdefghijklmnop\tqrstuvwxyz\"}",
    "{\"utf\": \"abcdefghijklmnop\xC3\"}",
    "{\"abcdefghijklmnop\xC3\": 1}",
    "{\"abcdefghij\tklmnop\": 1}",
    R"([9223372036854775807, -9223372036854775808, -9223372036854775809, 123456789012345678901])",
    R"([0, -1, 999999999999999999, -999999999999999999, 1000000000000000000, -1000000000000000000, 20240305140709251])",
    R"({"a": 1,})",
    R"([1, 2,])",
    R"({"a" 1})",
    R"({1: 2})",
    R"({"a": tru})",
    " \r\n\t{ \"a\" : [ 1 , 2 ] } \n",
    R"({} x)",
    R"("text")",
    "7",
    "",
    "   ",
    "\xEF\xBB\xBF{}",
    R"({"a": [1, 2)",
};

/// Texts that repeat under a name, in lists too, beside others of the same length and ending, prefixes of them, escaped
/// forms of the same text, texts too long to share, and a run of new ones long enough to stop the sharing; in
/// objects whose names come in the order in which a map keeps them, so that they come to be copied, and not.
QByteArray repeatingTexts()
{
    const QList<QByteArray> kinds{R"("mov")",
                                  R"("mow")",
                                  R"("a-long-name.mov")",
                                  R"("b-long-name.mov")",
                                  R"("mo")",
                                  R"("m\u006fv")",
                                  R"("m\"v")",
                                  R"("ü撮")",
                                  "\"\xC3\"",
                                  R"("")",
                                  '"' + QByteArray(70, 'x') + '"',
                                  '"' + QByteArray(70, 'x') + 'y' + '"'};
    QByteArray repeating = "[";
    for (const QByteArray last : {"late", "zzz"}) {
        for (int number = 0; number < 120; ++number) {
            const QByteArray kind = kinds[(number * 7) % kinds.size()];
            const QByteArray unique = '"' + QByteArray::number(number * 7919, 16).rightJustified(8, '0') + '"';
            const QByteArray shared = number < 40 ? kind : unique;
            repeating += QByteArray(repeating.size() > 1 ? "," : "") + "{\"ext\":" + kind + ",\"id\":" + unique +
                         ",\"tags\":[" + kind + "," + shared + "," + kinds[number % 3] + "],\"" + last +
                         "\":" + shared + "}";
        }
    }
    repeating += "]";
    return repeating;
}

} // namespace

TEST(Json, KeepsEveryDigitOfADate)
{
    const QByteArray text = json::serialize(kDocument);
    EXPECT_TRUE(text.contains("20240305140709251"));
    EXPECT_EQ(*json::parseObject(text), kDocument);
    EXPECT_TRUE(values::isInteger(json::parseObject(text)->value("date")));
    for (const char* bad : {"", "{", "[1]", "{\"a\":}"})
        EXPECT_FALSE(json::parseObject(bad)) << bad;
}

TEST(Json, ReadsAsQtsReaderDoesOrFailsAsItDoes)
{
    for (const char* text : kTexts) {
        QJsonParseError failure{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
        const Result<QVariant> read = json::parse(text);
        ASSERT_EQ(read.ok(), failure.error == QJsonParseError::NoError) << text;
        if (read)
            EXPECT_EQ(values::described(*read), values::described(document.toVariant())) << text;
        else
            EXPECT_EQ(read.error().code, failure.error) << text;
    }
    const QByteArray repeating = repeatingTexts();
    // With a text that is not UTF-8 among them, all of the reply fails, as in Qt's reader.
    const QByteArray withoutFailure = QByteArray(repeating).replace("\"\xC3\"", "\"x\"");
    for (const QByteArray& text : {repeating, withoutFailure}) {
        QJsonParseError failure{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
        const Result<QVariant> read = json::parse(text);
        ASSERT_EQ(read.ok(), failure.error == QJsonParseError::NoError);
        if (read)
            EXPECT_EQ(values::described(*read), values::described(document.toVariant()));
    }

    QByteArray nested;
    for (const QByteArray& half : {QByteArray(2'000, '['), QByteArray(2'000, ']')})
        nested += half;
    EXPECT_EQ(json::parse(nested).ok(), !QJsonDocument::fromJson(nested).isNull());
}

TEST(Json, ReadsOneValueAsItReadsItInAList)
{
    for (const QByteArray written : {R"("plain")",
                                     R"( "blanks around" )",
                                     R"("esc\"aped\n")",
                                     R"("\u00e9t\u00e9")",
                                     "\"\xC3\"",
                                     "\"tab\tin\"",
                                     "\"ü撮\"",
                                     R"("")",
                                     "0",
                                     "-0",
                                     "1e3",
                                     "700.0",
                                     "-0.5",
                                     "18446744073709551616",
                                     "true",
                                     "null",
                                     R"([1,"a",{}])",
                                     R"({"a":[null]})",
                                     "\v\"a\"",
                                     "",
                                     R"("open)",
                                     "tru",
                                     "1 2",
                                     R"("a" "b")",
                                     "[1] 2"}) {
        const Result<QVariant> listed = json::parse('[' + written + ']');
        const bool isOne = listed && listed->toList().size() == 1;
        const std::optional<QVariant> read = json::value(written);
        ASSERT_EQ(read.has_value(), isOne) << written.constData();
        if (read)
            EXPECT_EQ(values::described(*read), values::described(listed->toList().constFirst()))
                << written.constData();
    }
}

TEST(Json, ReadsEachTextAsQtDoesWhateverWasReadBefore)
{
    // Readers keep the names of the texts before, with their recent texts and their objects' shapes: each text is
    // read after others whose objects had the same names in other orders and with other values, on threads at once.
    QList<QByteArray> texts(std::begin(kTexts), std::end(kTexts));
    const QByteArray repeating = QByteArray(repeatingTexts()).replace("\"\xC3\"", "\"x\"");
    texts << repeating << QByteArray(repeating).replace("\"tags\"", "\"zags\"").replace("\"ext\"", "\"id\"")
          << R"([{"ext": "mow", "id": 1}, {"id": "mov", "ext": [2]}, {"ext": {"ext": "mov"}}])";
    QList<std::optional<QString>> expected; // none where Qt's reader fails
    for (const QByteArray& text : texts) {
        QJsonParseError failure{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
        expected << (failure.error == QJsonParseError::NoError ? std::optional(values::described(document.toVariant()))
                                                               : std::nullopt);
    }
    const auto mismatches = [&](bool isReversed) {
        int count = 0;
        for (qsizetype at = 0; at < texts.size(); ++at) {
            const qsizetype index = isReversed ? texts.size() - 1 - at : at;
            const QByteArray& text = texts[index];
            json::Reader reader;
            for (qsizetype piece = 0; piece < text.size(); piece += 7)
                reader.add(QByteArrayView(text).sliced(piece, std::min<qsizetype>(7, text.size() - piece)));
            for (const Result<QVariant>& read : {json::parse(text), reader.finish()}) {
                if ((read ? std::optional(values::described(*read)) : std::nullopt) != expected[index])
                    ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(mismatches(false), 0);
    EXPECT_EQ(mismatches(true), 0);
    std::vector<std::future<int>> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.push_back(std::async(std::launch::async, mismatches, thread % 2 == 1));
    for (std::future<int>& thread : threads)
        EXPECT_EQ(thread.get(), 0);
}

TEST(Json, FindsWhatEndsOrEscapesATextWhereverItFalls)
{
    // Texts are looked at a block of bytes at a time: each kind of byte that ends a plain text or needs a closer look
    // (an escape, a control character, UTF-8 or a byte that is not UTF-8) at every place across a few blocks, alone
    // and with a second one later.
    for (const QByteArray inner :
         {R"(\")", R"(\\)", R"(\u00e9)", R"(\t)", "\t", R"(")", "\xC3\xA9", "\xE6\x92\xAE", "\xC3"}) {
        for (qsizetype at = 0; at <= 48; ++at) {
            for (const qsizetype second : {qsizetype(-1), at + 17}) {
                QByteArray content = QByteArray(48, 'a');
                if (second >= 0)
                    content.insert(second, inner);
                content.insert(at, inner);
                const QByteArray text = R"({"k": [")" + content + R"(", ")" + content + R"("]})";
                QJsonParseError failure{};
                const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
                const Result<QVariant> read = json::parse(text);
                ASSERT_EQ(read.ok(), failure.error == QJsonParseError::NoError) << text.constData();
                if (read)
                    EXPECT_EQ(values::described(*read), values::described(document.toVariant())) << text.constData();
            }
        }
    }
}

TEST(Json, ReadsAPieceAtATimeWhatItReadsWhole)
{
    const QByteArray repeating = repeatingTexts();
    QList<QByteArray> texts(std::begin(kTexts), std::end(kTexts));
    // A page as a server sends it: the items' list among other members, and one that breaks off or runs on.
    for (const QByteArray& items : {repeating, QByteArray(repeating).replace("\"\xC3\"", "\"x\"")}) {
        texts << R"({"error": 0, "items": )" + items + R"(, "total": 240, "elapsed": 0.25})"
              << R"({"items": )" + items + "}"
              << "{\"items\": " + items.first(items.size() / 2)
              << R"({"items": [], "more": [1, [2, {"a": [3]}], "x"], "total": 12})"
              << R"({"items": [1, 2] "total": 3})"
              << R"({"items": [1, 2], "total": 30} ])"
              << R"({"one": {"in": )" + items + "}, \"two\": 2}";
    }
    for (const QByteArray& text : texts) {
        const Result<QVariant> whole = json::parse(text);
        // In pieces of every size up to a few bytes, cut at every place, and in larger ones.
        QList<QList<QByteArray>> cuts;
        for (const qsizetype size : {1, 2, 3, 5, 16, 17, 1000}) {
            QList<QByteArray>& pieces = cuts.emplace_back();
            for (qsizetype at = 0; at < text.size(); at += size)
                pieces << text.mid(at, size);
        }
        for (qsizetype at = 0; text.size() < 400 && at <= text.size(); ++at)
            cuts.append({text.first(at), QByteArray(), text.sliced(at)});
        for (qsizetype cut = 0; cut < cuts.size(); ++cut) {
            const QList<QByteArray>& pieces = cuts[cut];
            // In turns: no room made ahead, room for the whole text before it comes, and room made after its first
            // piece, which moves what has been read so far.
            json::Reader reader;
            if (cut % 3 == 1)
                reader.reserve(text.size());
            for (const QByteArray& piece : pieces) {
                reader.add(piece);
                if (cut % 3 == 2 && &piece == &pieces.front())
                    reader.reserve(text.size() + 1024 * 1024); // past where the allocator grows a block in place
            }
            EXPECT_EQ(reader.text(), text);
            const Result<QVariant> read = reader.finish();
            ASSERT_EQ(read.ok(), whole.ok()) << text.left(200).constData() << " in " << pieces.size();
            if (read)
                EXPECT_EQ(values::described(*read), values::described(*whole)) << text.left(200).constData();
            else
                EXPECT_EQ(read.error().code, whole.error().code) << text.left(200).constData();
        }
    }
}

TEST(Json, ReadsALongListBesideItsTextAsItReadsAShortOne)
{
    // Long enough that most elements are read on threads of their own: objects with texts that look like brackets
    // and quotes, lists, numbers and texts as elements, and one element that is wrong far into the list, or a list
    // that is cut off.
    const QByteArray repeating = QByteArray(repeatingTexts()).replace("\"\xC3\"", "\"x\"");
    const QByteArray objects = repeating.sliced(1, repeating.size() - 2);
    QByteArray elements;
    while (elements.size() < 640 * 1024) {
        elements +=
            objects + R"(, {"q": "}\"]{[", "n": [1, [2.5, "]"], {}], "e": ""}, 12, -3.25, "a\"b", [], true, null,
            )";
    }
    elements += R"({"last": 1})";
    const qsizetype late = elements.indexOf(", {", elements.size() * 3 / 4) + 2;
    QList<QByteArray> texts;
    for (const QByteArray& list :
         {elements, QByteArray(elements).insert(late, "\"\xC3\", "), QByteArray(elements).insert(late, "{\"a\": 1], "),
          QByteArray(elements).insert(late, "{\"a\" 1}, "), QByteArray(elements).insert(late, "tru, "),
          elements.first(late)}) {
        texts << R"({"error": 0, "items": [)" + list + R"(], "total": 240})"
              << "[" + list + "]";
    }
    for (const QByteArray& text : texts) {
        const Result<QVariant> whole = json::parse(text);
        for (const qsizetype size : {16 * 1024, 4093}) {
            // Its own helpers read the list past its first part; readers of the caller's read "items" from its first
            // element, here each batch read whole, and the list holds what they made.
            for (const bool isOwnRead : {false, true}) {
                std::atomic<int> elementsRead = 0;
                json::Reader reader;
                if (isOwnRead) {
                    reader.readListWith("items", [&elementsRead] {
                        return [&elementsRead](QByteArrayView batch, int count, QVariantList& read) {
                            const auto list = json::parse('[' + batch.chopped(1).toByteArray() + ']');
                            if (!list || list->toList().size() != count)
                                return false;
                            read += list->toList();
                            elementsRead += count;
                            return true;
                        };
                    });
                }
                for (qsizetype at = 0; at < text.size(); at += size)
                    reader.add(text.mid(at, size));
                const Result<QVariant> read = reader.finish();
                ASSERT_EQ(read.ok(), whole.ok()) << text.left(40).constData() << " in pieces of " << size;
                if (read)
                    EXPECT_TRUE(*read == *whole) << text.left(40).constData() << " in pieces of " << size;
                else
                    EXPECT_EQ(read.error().code, whole.error().code);
                if (whole)
                    EXPECT_EQ(elementsRead,
                              isOwnRead && values::isMap(*whole) ? whole->toMap().value("items").toList().size() : 0);
            }
        }
    }
}

TEST(PropertyList, RoundTripsInBothFormats)
{
    QVariantMap document = kDocument;
    document["data"] = QByteArray("\0\xFF", 2);
    document["when"] = QDateTime({2024, 3, 5}, {14, 7, 9}, Qt::UTC);
    for (const auto format : {plist::Format::Xml, plist::Format::Binary})
        EXPECT_EQ(*plist::parse(plist::serialize(document, format)), QVariant(document));
    EXPECT_EQ(*plist::parse("\xEF\xBB\xBF" + plist::serialize(kDocument)), QVariant(kDocument));
}

TEST(PropertyList, NeverMistakesACutOffFileForAShorterOne)
{
    const QByteArray whole = plist::serialize(kDocument).trimmed();
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(plist::parse(whole.first(length))) << length;
}

TEST(PropertyList, TellsMissingFromDamaged)
{
    EXPECT_OK(plist::readMapOrEmpty(support::scratchPath("missing.plist")));
    const QString damaged = support::makeFile("damaged.plist", "not a list");
    EXPECT_FALSE(plist::readMapOrEmpty(damaged));

    EXPECT_OK(plist::readMapOrSetAside(damaged));
    const QStringList names = *files::list(paths::parent(damaged));
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].startsWith("damaged.plist.damaged-"));
}

TEST(Values, DottedPathsKeepSiblings)
{
    QVariantMap map{{"a", QVariantMap{{"b", 1}}}};
    values::setAtPath(map, u"a.c.d", 2);
    EXPECT_EQ(values::flattened(map), (QVariantMap{{"a.b", 1}, {"a.c.d", 2}}));
    EXPECT_EQ(values::atPath(map, u"a.c.d"), 2);
    EXPECT_FALSE(values::atPath(map, u"a.b.x").isValid());
}

TEST(Values, AnIntegerFromOutsideIsWholeOrNothing)
{
    const std::pair<QVariant, std::optional<qint64>> cases[] = {
        {"42", 42}, {" -7 ", -7},  {"+3", 3},        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {5, 5},     {true, 1},     {25.0, 25},       {"abc", {}},
        {"", {}},   {"12 fr", {}}, {"1.5", {}},      {"9223372036854775808", {}},
        {2.5, {}},  {1e19, {}},    {QVariant(), {}}, {QVariantList{1}, {}},
    };
    for (const auto& [value, integer] : cases)
        EXPECT_EQ(values::integerFrom(value), integer) << qPrintable(values::described(value));
    EXPECT_EQ(values::toInteger("12 fr"), 12); // the lenient reading stays for values of our own
}

TEST(DateNumber, IsGMTWhateverTheZone)
{
    const QDateTime inTokyo({2024, 3, 5}, {23, 7, 9, 251}, Qt::OffsetFromUTC, 9 * 3600);
    EXPECT_EQ(datenumber::fromDate(inTokyo), kDate);
    EXPECT_EQ(datenumber::toDate(kDate), inTokyo);
    for (const qint64 bad : {0LL, -1LL, 20241305140709251LL, 20240305250709251LL, kDate * 10})
        EXPECT_FALSE(datenumber::toDate(bad).isValid()) << bad;
}

TEST(Format, FillsPlaceholders)
{
    EXPECT_EQ(formatText("%@:%ld/%@", QString("100%@"), kDate, "x"), "100%@:20240305140709251/x");
    EXPECT_EQ(formatText("%02d %.2f %02X 50%% 9% off", 7, 1.5, 10), "07 1.50 0A 50% 9% off");
    EXPECT_EQ(formatText("%2$@ %1$@", "a", "b"), "b a");
    EXPECT_EQ(formatText("%@|%s|%d", Error{"D", 1, "words"}), "words||0");
    EXPECT_EQ(MD5String(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Texts, TablesGiveWordings)
{
    installTextTable(support::makeFile("a.texts", "# note = no\nplain = One\\nTwo = %@\nblank = \" - \"\n"));
    EXPECT_EQ(LocalizedString("plain", 2), "One\nTwo = 2");
    EXPECT_EQ(LocalizedString("blank"), " - ");
    EXPECT_EQ(LocalizedString("unworded"), "unworded");
}

TEST(Settings, WritersOfOneFileLoseNothing)
{
    const QString path = Settings::pathForDomain("test");
    Settings reader(path);
    reader.registerDefaults({{"0-0", -1}});
    EXPECT_EQ(reader.value("0-0"), -1);
    {
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([&, writer] {
                for (int index = 0; index < 5; ++index)
                    EXPECT_OK(Settings(path).setValue(formatText("%d-%d", writer, index), index));
            });
        }
    }
    EXPECT_EQ(reader.storedValues().size(), 20);
    EXPECT_EQ(reader.value("0-0"), 0);
    EXPECT_OK(reader.setValue("0-0", {}));
    EXPECT_EQ(reader.value("0-0"), -1);
}
