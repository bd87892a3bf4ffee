/*
 * Compares what json::write and json::serialize give with the output of QJsonDocument, which
 * serves as the reference. One map gathers texts, numbers, empty values and unusual keys, another
 * holds values such as dates, bytes and a URL. Both feed a list of maps, which is written in
 * compact and indented form, alone, inside a list and with one more member joined on.
 */
#include "platform/JsonWriter.h"

#include "platform/Json.h"
#include "platform/Values.h"
#include "tests/support/TestSupport.h"

#include <QUrl>
#include <QUuid>

/// Replies and requests are written straight from their values: the text must be the one that Qt's document writes,
/// byte for byte.
TEST(JsonWriter, WritesWhatQtWrites)
{
    // Halves of a surrogate pair: high then low would make 😀, but either one alone, or low before
    // high, is no character and has no valid UTF-8 form.
    const QString highAlone(QChar(0xd83d));
    const QString lowAlone(QChar(0xde00));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: a writer that went through double
    // would give ...992.
    const QVariantMap kinds{
        {"texts", QStringList{"", "plain", "quote \" and \\ slash /", QString("\x01\x1f\b\f\n\r\t\x7f"), "é 中 😀",
                              highAlone + "x", "x" + lowAlone, "x" + highAlone, lowAlone + highAlone}},
        {"null text", QString()},
        {"integers", QVariantList{0, -1, std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::min(), 9007199254740993LL, 20190307140509121LL,
                                  std::numeric_limits<quint64>::max(), quint64(7), 4'000'000'000U,
                                  QVariant::fromValue(short(-3)), QVariant::fromValue(ushort(3))}},
        {"doubles", QVariantList{3.0, 0.1, -0.0, 1e20, 1e21, 5.12e-05, 1.5e300, 0.000512, 123456.789, 0.1F, -2.5e-7,
                                 qQNaN(), qInf()}},
        {"others", QVariantList{true, false, values::null(), QVariant(), QVariantMap(), QVariantList(), QStringList()}},
        {"nested", QVariantList{QVariantMap{{"a", QVariantList{QVariantMap{{"b", QVariantList{1, QVariantList{}}}}}}},
                                QVariantList{QVariantList{QVariantMap()}}}},
        {"", "empty key"},
        {"ä", 1},
        {"Z", 2},
        {"😀", 3},
        {"\"key\"\n", 4},
    };
    // These keys all sort between "a" and "z", so each value below is written with a member on
    // either side, and once more as a list's element.
    const QVariantMap qtsOwn{
        {"bytes", QByteArray("\x01\xff")},
        {"date", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)},
        {"hash", QVariantHash{{"b", 1}, {"a", QByteArray("x")}}},
        {"long", QVariant::fromValue(long(5))},
        {"character", QChar('c')},
        {"uuid", QUuid::fromString(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))},
        {"url", QUrl("http://h/a b")},
    };
    for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented})
        EXPECT_EQ(json::write(QVariantList(), format), QJsonDocument::fromVariant(QVariantList()).toJson(format));
    EXPECT_EQ(json::serialize(kinds), QJsonDocument::fromVariant(kinds).toJson(QJsonDocument::Compact));
    EXPECT_EQ(json::serialize(QStringList{"a"}), "[\"a\"]");

    QList<QVariantMap> maps{{}, kinds, {{"deep", kinds}}, {{"list", QVariantList{kinds, kinds}}}};
    for (const auto& [key, value] : qtsOwn.asKeyValueRange())
        maps.append(QVariantMap{{"a", 1}, {key, value}, {"z", QVariantList{value}}});

    for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
        for (const QVariantMap& map : maps) {
            EXPECT_EQ(json::write(map, format), QJsonDocument::fromVariant(map).toJson(format));
            // The map is followed by a number and an empty list, so its closing brace needs a
            // comma and its members sit one level deeper.
            const QVariantList list{map, 1, QVariantList()};
            EXPECT_EQ(json::write(list, format), QJsonDocument::fromVariant(list).toJson(format));
            // A member joined in its place, before all of them, after them all, or in place of one of them.
            for (const QString& key : {QString("!"), QString("m"), QString("~"), QString("texts"), QString("ä")}) {
                // Where the map already has the key, as kinds has "texts" and "ä", insert replaces
                // the value, so the joined member must appear once; in the empty map it is the
                // only member.
                QVariantMap joined = map;
                joined.insert(key, "1.71");
                EXPECT_EQ(json::write(map, key, "1.71", format), QJsonDocument::fromVariant(joined).toJson(format))
                    << key.toStdString() << " " << QJsonDocument::fromVariant(joined).toJson(format).constData();
            }
        }
    }
}
