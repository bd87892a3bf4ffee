/*
 * Checks how metadata travels between files, nested dictionaries and the text shown to a user.
 * Photos and XMP files are read into maps of namespaces, addressed by key paths such as
 * exif.FNumber, and a record is written out and read back by both this code and ExifTool. The
 * namespace manager is shared by the whole process; it supplies the field types that decide how a
 * value is restored and shown.
 */
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

TEST(Metadata, ReadsWhatExiftoolWroteIntoAPhoto)
{
    const QString photo = testmedia::makeGeotaggedJpeg("photo.jpg", 37.552, -122.25);
    // The # makes ExifTool take 1 as the raw flash value, and naming Subject twice in one call
    // gives a list of two.
    support::run("exiftool", {"-q", "-overwrite_original", "-FNumber=2.8", "-ISO=400", "-Flash#=1", "-LensModel=50mm",
                              "-DateTimeOriginal=2024:03:05 14:07:09", "-IPTC:City=Oslo", "-XMP:Title=Fjörd",
                              "-XMP:Subject=sea", "-XMP:Subject=boat", "-XMP:CreatorCity=Bergen", photo});
    // 37.552 degrees are 37 degrees and 0.552 * 60 = 33.12 minutes, and the minus sign of the
    // longitude becomes W. The aperture 2.8 comes back as the fraction 14/5, and the ISO value is
    // a list even when there is only one.
    const QVariantMap expected{
        {"exif.GPSLatitude", "37,33.120000N"},
        {"exif.GPSLongitude", "122,15.000000W"},
        {"exif.FNumber", "14/5"},
        {"exif.ISOSpeedRatings", QVariantList{400}},
        {"exif.Flash.Fired", true},
        {"exif.LensModel", "50mm"},
        {"exif.DateTimeOriginal", "2024-03-05T14:07:09"},
        {"tiff.Model", "Test One"},
        {"photoshop.City", "Oslo"},
        {"dc.title", "Fjörd"},
        {"dc.subject", QVariantList{"sea", "boat"}},
        {"iptc.CreatorContactInfo.CiAdrCity", "Bergen"},
    };
    const QVariantMap meta = SidecarMetaKit::metaWithMediaPath(photo).value();
    for (const auto& [keyPath, value] : expected.asKeyValueRange())
        EXPECT_EQ(values::atPath(meta, keyPath), value) << qPrintable(keyPath);
}

TEST(Metadata, AnXmpFileCannotReachTheRecordsOwnFields)
{
    const QString file = support::makeFile("hostile.xmp", R"(
        <r:RDF xmlns:r="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
          <r:Description xmlns:masterpath="a:" xmlns:my.tool="b:" xmlns:e="http://ns.adobe.com/exif/1.0/"
              masterpath:x="/etc" my.tool:a.b="1" my.tool:_x0024_set="2" e:GPSLatitude="10,30,30S" e:GPSLongitude="?"/>
        </r:RDF>)");
    // The whole map is compared, so masterpath and the unreadable longitude have to be gone, not
    // just empty. Dots separate the levels of a key path, so my.tool and a.b get underscores
    // instead; _x0024_ is the XML name escape of a dollar sign, and that does not survive either.
    // 30 seconds are half a minute, hence 30.5.
    EXPECT_EQ(SidecarMetaKit::metaWithXMPPath(file).value(),
              (QVariantMap{{"my_tool", QVariantMap{{"a_b", "1"}, {"_set", "2"}}},
                           {"exif", QVariantMap{{"GPSLatitude", "10,30.500000S"}}}}));
    // Well-formed XML without RDF gives nothing rather than an empty map.
    EXPECT_FALSE(SidecarMetaKit::metaWithXMPPath(support::makeFile("other.xmp", "<html/>")));
}

TEST(Metadata, AnExportedRecordIsReadBackByUsAndByExiftool)
{
    const auto custom = DXMetaNameSpace::nameSpaceWithTag("custom", "Mine");
    // XMP holds values as text, so these registered types are what bring 12 back as a number and
    // true as a boolean. A leading digit and a space are not allowed in an XML name, yet "2nd
    // unit" has to return unchanged.
    custom->addMetaProperty(DXMetaProperty::metaPropertyWithName("2nd unit", "Boolean", "custom"));
    custom->addMetaProperty(DXMetaProperty::metaPropertyWithName("day", "Integer", "custom"));
    DXMetaNameSpaceManager::sharedManager().addMetaNameSpace(custom);

    const QVariantMap descriptive{
        {"custom", QVariantMap{{"2nd unit", true}, {"day", 12}}},
        {"dc", QVariantMap{{"title", "A <b> & 서울"}, {"creator", QVariantList{"Ann", "Bo"}}}},
        {"fcpx", QVariantMap{{"com_apple_role", QVariantMap{{"audiorole", "dialogue.left"}}}}},
    };
    QVariantMap record = descriptive;
    record.insert(
        {{"name", "Clip"}, {"importdate", 20240305140709251LL}, {"mediainfo", QVariantMap{{"video_width", 9}}}});
    const QString file = support::scratchPath("clip.xmp");
    ASSERT_OK(SidecarMetaKit::saveXMPMeta(record, file, "TrovaneDesk"));

    QVariantMap read = SidecarMetaKit::metaWithXMPPath(file).value();
    // The record's own fields come back as texts under the program's name. The number is above
    // 2^54, where a double holds only multiples of 4, so a detour through one would turn the final
    // 251 into 252. Taking this entry out leaves just the descriptive part, which also shows that
    // mediainfo was not exported.
    EXPECT_EQ(read.take("TrovaneDesk"), (QVariantMap{{"name", "Clip"}, {"importdate", "20240305140709251"}}));
    EXPECT_EQ(read, descriptive);
    // ExifTool prints a line for -Warning only if it has one, so the exact output also proves that
    // it found nothing to complain about.
    EXPECT_EQ(support::run("exiftool", {"-s3", "-Title", "-Creator", "-Warning", file}), "A <b> & 서울\nAnn, Bo\n");
}

TEST(NameSpaces, AWrittenNameSpaceIsReadBackUnchanged)
{
    const auto exif = DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag("exif");
    const QString file = support::scratchPath("customMeta.plist");
    ASSERT_OK(exif->writeToFile(file));
    // The file maps a tag to its entry. The order of the fields is stored apart, in
    // MetaSortedKeys, because a QVariantMap sorts by key and would lose it.
    const QVariantMap entry = plist::readMap(file)->value("exif").toMap();
    const auto read = DXMetaNameSpace::nameSpaceWithTag("exif", entry["Name"].toString(), entry["Meta"].toMap(),
                                                        entry["MetaSortedKeys"].toStringList());
    EXPECT_EQ(read->name(), "Exif");
    EXPECT_TRUE(read->metaItems() == exif->metaItems());

    read->removeMetaProperty(read->metaPropertyWithKeyPath("FNumber").value());
    EXPECT_FALSE(read->metaPropertyWithKeyPath("exif.FNumber"));
}

TEST(NameSpaces, ValuesAreShownByTheTypeOfTheirField)
{
    // A value that does not fit its field's type gives an empty text, as 5 does for a list and
    // "perhaps" for a boolean. Fractions are divided and rounded to two decimals, so -2/3 shows as
    // -0.67, but an exposure time stays a fraction, and so does 4/0, which cannot be divided. In a
    // structure, blank and unknown members are left out.
    const struct {
        const char* keyPath;
        QVariant value;
        const char* text;
    } cases[] = {
        {"dc.language", QVariantList{"en", "fr"}, "en,fr"},
        {"dc.language", 5, ""},
        {"mediainfo.video_frame_rate", 29.97, "29.97"},
        {"mediainfo.video_dropframe", 1, "Yes"},
        {"mediainfo.video_dropframe", "no", "No"},
        {"mediainfo.video_dropframe", "perhaps", ""},
        {"exif.MeteringMode", "3", "Spot"},
        {"exif.FNumber", "14/5", "2.8"},
        {"exif.FocalLength", "50/1", "50"},
        {"exif.ExposureTime", "1/250", "1/250"},
        {"exif.ExposureBiasValue", "-2/3", "-0.67"},
        {"exif.FNumber", "4/0", "4/0"},
        {"iptc.CreatorContactInfo", QVariantMap{{"CiAdrCity", "Oslo"}, {"CiAdrPcode", " "}, {"other", "x"}},
         "City=Oslo"},
    };
    for (const auto& each : cases) {
        const auto property = DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(each.keyPath);
        EXPECT_EQ(property.value().metaStringFromValue(each.value), each.text) << each.keyPath;
    }
}
