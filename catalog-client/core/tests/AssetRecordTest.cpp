/*
 * Checks how records are read from catalog documents and server replies, and how they are written
 * back. The asset tests build a document from a few fields, mostly pass it through a one-item
 * reply for a library in a scratch folder, and then ask the asset for its nodes, file tags or
 * media URLs. Others cover the raw text that an asset keeps, annotations on their way through the
 * clipboard, and the outcome of duplicate checks. Several tests change an asset or the disk step
 * by step, so the order of their lines matters.
 */
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXDuplicateStatusItem.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "catalog-client/core/ServerAddress.h"
#include "platform/FileTags.h"
#include "platform/Files.h"
#include "tests/support/TestSupport.h"

using namespace client;

namespace {

QVariantMap documentWith(QVariantMap fields)
{
    // Inserting a map replaces equal keys, so this ID and name win over any that the caller passes
    // in.
    fields.insert({{"_id", "0123456789abcdef01234567"}, {"name", "beach"}});
    return fields;
}

LibraryPtr libraryOfType(LibraryType type)
{
    // The folder serves the tests of local files, and the connection shows up as "studio:4000" in
    // the URLs of a network library.
    return std::make_shared<DXLibrary>("db", LibraryDetails{.name = "Library",
                                                            .packageFolder = support::makeFolder("a.trovane"),
                                                            .type = type,
                                                            .connection = {"studio", 4000}});
}

AssetPtr assetIn(const LibraryPtr& library, const QVariantMap& fields)
{
    // An asset that could not be read gives a null pointer here, as value(0) doesn't fail on an
    // empty list.
    return extractAssetInfo({{"items", QVariantList{documentWith(fields)}}}, library).value(0);
}

} // namespace

TEST(AssetRecord, ReadsAndWritesItsDocument)
{
    // A document without a name is refused, and so is one whose ID is not a string.
    EXPECT_FALSE(DXAsset::assetWithDictionary({{"_id", "a"}}));
    EXPECT_FALSE(DXAsset::assetWithDictionary({{"_id", 1}, {"name", "a"}}));

    // The date is above 2^53 and no multiple of 4, so a double can't hold it exactly. Getting the
    // same number back below shows that it stayed an integer.
    const AssetPtr asset = DXAsset::assetWithDictionary(documentWith({{"createdate", 20210301134506789LL},
                                                                      {"haslocation", true},
                                                                      {"latitude", 95.0},
                                                                      {"duplicated", true},
                                                                      {"custom", QVariantMap{{"scene", "1"}}}}));
    EXPECT_EQ(asset->type(), kUnknownAssetType);
    EXPECT_EQ(asset->versionThumbnail(), 0);
    EXPECT_EQ(asset->importStatus(), ImportStatus::Succeeded);
    // The document says that it has a location, but 95 is no valid latitude and there is no
    // longitude.
    EXPECT_FALSE(asset->hasLocation());
    EXPECT_EQ(asset->metaValue(u"custom.scene"), "1");

    const QVariantMap written = asset->assetDictionary();
    // Seven keys went in and 39 come out, so the record adds fields that the document lacked. A
    // change to the set of written fields changes this count.
    EXPECT_EQ(written.size(), 38 + 1);
    EXPECT_EQ(written["createdate"].toLongLong(), 20210301134506789);
    // No import date was given, so the record has to supply one, and a zero would fail here.
    EXPECT_GT(written["importdate"].toLongLong(), 20240000000000000);
    // The flag went in as a bool. The type is compared because a check of the value alone would
    // accept a bool too.
    EXPECT_EQ(written["duplicated"].typeId(), QMetaType::Int);
}

TEST(AssetRecord, KeepsItsTextThroughFindingsAlone)
{
    const QByteArray text = R"({"_id":"0123456789abcdef01234567","name":"beach","online":0,"custom":{"take":2}})";
    // The item's text is placed in the reply unchanged, so that readText can be compared with it
    // byte for byte.
    QByteArray body = R"({"domain":"d","error":0,"message":"OK","items":[)" + text + "]}";
    // Reserving adds spare capacity behind the reply and leaves its size and content alone.
    body.reserve(body.size() + DXSearchResponse::kReplyPadding);
    const auto page = DXSearchResponse::readSearchReply(libraryOfType(LibraryType::Local), body, 0);
    ASSERT_TRUE(page);
    const AssetPtr asset = page->result.value(0);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->readText(), text);

    // A finding set before the text is read is answered as it stands, and wins over the text's value once it is read.
    asset->setFinding(1, "online");
    EXPECT_EQ(asset->metaValue(u"online"), 1);
    // Asking for a key that has no finding makes the asset read its text. The text says that
    // online is 0, so the next line shows that reading did not overwrite the 1.
    EXPECT_EQ(asset->metaValue(u"custom.take"), 2);
    EXPECT_EQ(asset->metaValue(u"online"), 1);
    // This key is not in the text at all: the finding joins the metadata, and the text still
    // counts as the record's own.
    asset->setFinding(0, "previewOnline");
    EXPECT_EQ(asset->metaDataDictionary().value("previewOnline"), 0);
    EXPECT_EQ(asset->readText(), text);

    // Any other change, by a path or a field's setter, leaves the record unlike its text.
    asset->setMetaValue(3, u"custom.take");
    EXPECT_TRUE(asset->readText().isEmpty());
    // A second asset is read from the same reply because the first has already lost its text.
    const AssetPtr renamed = DXSearchResponse::readSearchReply(libraryOfType(LibraryType::Local), body, 0)->result[0];
    renamed->setName("dunes");
    EXPECT_TRUE(renamed->readText().isEmpty());
    // A record made from a dictionary has no reply text to keep.
    EXPECT_TRUE(DXAsset::assetWithDictionary(documentWith({}))->readText().isEmpty());
}

// The neighbours hold other values than the fields do, so a lookup that stops one key too early or
// too late, or compares just a prefix, gives a wrong answer: "ratings" is 1 where "rating" is 4.
TEST(AssetRecord, FindsItsFieldsAmongOtherKeys)
{
    // Keys that sort just before and just after the fields, and before and after all of them.
    const AssetPtr asset = DXAsset::assetWithDictionary(documentWith({{"", "none"},
                                                                      {"Name", "upper"},
                                                                      {"_ic", "before"},
                                                                      {"_idx", "after"},
                                                                      {"calendar", "event"},
                                                                      {"calendaq", "before"},
                                                                      {"fileext", "mov"},
                                                                      {"fileexu", "after"},
                                                                      {"filesize", 7},
                                                                      {"importstatus", 2},
                                                                      {"isfcpxlibrary", true},
                                                                      {"isfcpxlibraryz", false},
                                                                      {"nam", "short"},
                                                                      {"namez", "long"},
                                                                      {"originid", "origin"},
                                                                      {"rating", 4},
                                                                      {"ratings", 1},
                                                                      {"tags", QVariantList{"a", "b"}},
                                                                      {"versionthumbnail", 3},
                                                                      {"wantreview", true},
                                                                      {"wantreviex", false},
                                                                      {"~", 0}}));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->id(), "0123456789abcdef01234567");
    EXPECT_EQ(asset->name(), "beach");
    EXPECT_EQ(asset->calendarEventID(), "event");
    EXPECT_EQ(asset->fileExtension(), "mov");
    EXPECT_EQ(asset->fileSize(), 7);
    EXPECT_EQ(asset->importStatus(), ImportStatus(2));
    EXPECT_TRUE(asset->isFCPXLibrary());
    EXPECT_EQ(asset->originID(), "origin");
    EXPECT_EQ(asset->rating(), 4);
    EXPECT_EQ(asset->tags(), (QStringList{"a", "b"}));
    EXPECT_EQ(asset->versionThumbnail(), 3);
    EXPECT_TRUE(asset->wantReview());
    // A key that merely begins like a field can still be reached by its own name.
    EXPECT_EQ(asset->metaValue(u"namez"), "long");
}

TEST(AssetRecord, FallsBackToPlaceholderNodes)
{
    const LibraryPtr library = libraryOfType(LibraryType::Local);
    // No node has these IDs. The project is replaced by an undefined one, while the group is
    // simply missing.
    const AssetPtr lost = assetIn(library, {{"project", "gone"}, {"group", "gone too"}});
    EXPECT_TRUE(lost->project()->isUndefined());
    EXPECT_FALSE(lost->group());

    // With the live folder flag, the same project key leads to a live folder, and the asset has no
    // project.
    const AssetPtr live = assetIn(library, {{"islivefolder", true}, {"project", "gone"}});
    EXPECT_TRUE(live->liveFolder()->isUndefined());
    EXPECT_FALSE(live->project());

    // The asset still finds its library when its nodes are unknown or, as in the third case, not
    // named at all.
    for (const AssetPtr& asset : {lost, live, assetIn(library, {{"isfcpxlibrary", true}})})
        EXPECT_EQ(asset->library(), library);
    // The two flags exclude each other; an asset with both belongs to no library.
    EXPECT_FALSE(assetIn(library, {{"islivefolder", true}, {"isfcpxlibrary", true}})->library());
}

TEST(AssetRecord, TagsTheFileBehindAReference)
{
    const LibraryPtr library = libraryOfType(LibraryType::Local);
    const QString original = support::makeFile("card/a.mov");
    ASSERT_OK(files::setTags(original, {"Red", "keep"}));
    // The package holds just a link, and the file itself lies outside it. The tags below are read
    // from that file, so they show that changes to the asset reach through the link.
    ASSERT_OK(files::makeLink(support::scratchPath("a.trovane/Media/Master/a.mov"), original));
    const AssetPtr asset = assetIn(library, {{"masterpath", "/Media/Master/a.mov"}, {"importtype", 0}});
    EXPECT_EQ(asset->masterURL(), QUrl::fromLocalFile(original));

    asset->setColorType(ColorLabel::Green);
    asset->setTags({"keep", "sea"});
    // The file began with "Red" and "keep". The green label has ousted "Red" in spite of its
    // capital, "keep" is not doubled, and "sea" is new.
    EXPECT_EQ(files::tags(original), (QStringList{"keep", "green", "sea"}));

    // This must follow the tagging above. With a guest folder in the profile, the label change
    // still reports success, but "green" stays on the file.
    ClientProfile::install({.guestFolder = support::makeFolder("guest")});
    EXPECT_TRUE(asset->updateColorLabel(ColorLabel::None));
    EXPECT_TRUE(files::tags(original).contains("green"));
}

TEST(AssetRecord, LocatesItsMedia)
{
    const QVariantMap fields{{"type", 0},
                             {"importtype", 1},
                             {"masterpath", "/Media/Master/2024/LF01/A b?#%41.mov"},
                             {"thumbnailpath", "/Media/Thumbnail/2024/LF01/Master.jpg"},
                             {"previewpath", "/Media/Preview/a.mp4"}};
    const LibraryPtr remote = libraryOfType(LibraryType::Network);
    // "/Media/Master" turns into "master" below the library's address, and "%41" becomes "%2541".
    EXPECT_EQ(assetIn(remote, fields)->masterURL().toEncoded(),
              "http://studio:4000/corvix/libraries/db/master/2024/LF01/A%20b%3F%23%2541.mov");
    EXPECT_EQ(assetIn(remote, fields)->thumbnailURL().path(), "/corvix/libraries/db/thumbnail/2024/LF01/Master.jpg");
    // path() decodes, so the plain name comes back. Without the encoding, the path would end
    // before "?".
    EXPECT_EQ(urlFromServerAddress("studio:4002/copy/a?%41.mov").path(), "/copy/a?%41.mov");

    const LibraryPtr local = libraryOfType(LibraryType::Local);
    const AssetPtr asset = assetIn(local, fields);
    // The preview file doesn't exist yet. The same asset finds it once it is made, so the answer
    // follows the disk and is not kept from the first call.
    EXPECT_TRUE(asset->previewURL().isEmpty());
    const QString preview = support::makeFile("a.trovane/Media/Preview/a.mp4");
    EXPECT_EQ(asset->previewURL().toLocalFile(), preview);
    // The preview file is still there, but as audio the asset no longer offers it.
    asset->setType(AssetType::Audio);
    EXPECT_TRUE(asset->previewURL().isEmpty());
    // Three steps up from Media/Master lead out of the library's package, and such a path gives no
    // URL.
    asset->setMasterPath("/Media/Master/../../../secret");
    EXPECT_TRUE(asset->masterURL().isEmpty());
}

TEST(AnnotationRecord, SurvivesTheClipboard)
{
    // An annotation that doesn't name its asset is refused.
    EXPECT_FALSE(DXAnnotation::annotationWithDictionary({{"_id", "a"}}));
    const AnnotationPtr annotation = DXAnnotation::annotationWithDictionary({{"_id", "a"},
                                                                             {"assetid", "b"},
                                                                             {"comment", "é\n"},
                                                                             {"colorlabel", 3},
                                                                             {"createdate", 20210301134506789LL},
                                                                             {"markertype", 2},
                                                                             {"reject", true}});
    // The document has no duration, which reads as -1 and not as 0.
    EXPECT_EQ(annotation->duration, -1);
    EXPECT_TRUE(annotation->isReject);
    EXPECT_EQ(annotation->annotationDictionary()->value("reject"), true);

    const AnnotationList pasted = DXAnnotation::unarchive(DXAnnotation::archive({annotation}));
    ASSERT_EQ(pasted.size(), 1);
    // The pasted annotation is another object, so the contents are compared and not the pointers.
    EXPECT_TRUE(*pasted.first() == *annotation);
    // A clipboard may hold anything; what is not an archive gives an empty list.
    EXPECT_TRUE(DXAnnotation::unarchive("plain text").isEmpty());
}

TEST(DuplicateStatus, CarriesTheDocumentOrTheError)
{
    const auto entry = [](const char* id, int status, int code) {
        // Both outcomes carry a document, so its absence from the failed item below is the
        // reader's choice and not a gap in the input.
        return QVariantMap{{"_id", id}, {"importstatus", status}, {"errorcode", code}, {"assetmeta", documentWith({})}};
    };
    // The empty string between the entries is no document and is skipped: three elements give two
    // items.
    const auto items =
        extractDuplicateStatusItem({{"items", QVariantList{entry("done", 0, 0), "", entry("failed", -1, 25)}}});
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0].error);
    EXPECT_FALSE(items[0].assetMetaDict.isEmpty());
    // A failed item keeps its error code and drops the document that came with it.
    EXPECT_EQ(items[1].error->code, 25);
    EXPECT_TRUE(items[1].assetMetaDict.isEmpty());
}
