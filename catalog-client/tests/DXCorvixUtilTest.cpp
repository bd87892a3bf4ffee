/*
 * Checks the helpers that read a number, a flag or a date out of a loosely typed value, and the
 * one that words a volume's description. Both tests compare inputs with expected results directly
 * and need neither a catalog nor a server.
 */
#include "catalog-client/core/DXCorvixUtil.h"

#include "tests/support/TestSupport.h"

using namespace client::DXCorvixUtil;

namespace {

TEST(DXCorvixUtil, ReadersTakeTextsAndNumbersAndFallBackOtherwise)
{
    struct Case {
        QVariant value;
        qint64 integer;
        double number;
        bool flag;
    };
    // An empty value or a list gives -1 as a number and false as a flag. A text that is no number
    // gives 0 instead, so "YES" is 0 and yet true; 2.5 drops its fraction as an integer.
    const Case cases[] = {{{}, -1, -1, false},  {QVariantList{1}, -1, -1, false},
                          {"12", 12, 12, true}, {"YES", 0, 0, true},
                          {"0", 0, 0, false},   {true, 1, 1, true},
                          {2.5, 2, 2.5, true}};
    for (const Case& expected : cases) {
        SCOPED_TRACE(testing::PrintToString(expected.value));
        EXPECT_EQ(integerValueFromObject(expected.value), expected.integer);
        EXPECT_EQ(doubleValueFromObject(expected.value), expected.number);
        EXPECT_EQ(boolValueFromObject(expected.value), expected.flag);
    }
    // The digits run from year to milliseconds and are read as UTC.
    EXPECT_EQ(dateFromNumber("20210301134506789").toString(Qt::ISODateWithMs), "2021-03-01T13:45:06.789Z");
    EXPECT_FALSE(dateFromNumber(0).isValid());
}

TEST(DXCorvixUtil, VolumesAreDescribedInOneLine)
{
    const QList<std::pair<QVariantMap, QString>> cases{
        {{{"volumeprotocol", "USB"}, {"volumevendor", ""}, {"volumemodel", "Disk"}}, "Shoot (USB Disk)"},
        {{{"volumenetwork", true}, {"volumekind", "cifs"}}, "Shoot (Network Volume) cifs"},
        {{{"volumekind", "ext4"}}, "Shoot"}};
    // Taken by value, since the name is added to each map.
    for (auto [info, description] : cases) {
        info.insert("volumename", "Shoot");
        EXPECT_EQ(assetVolumeDescFromVolumeInfo(info), description);
    }
}

} // namespace
