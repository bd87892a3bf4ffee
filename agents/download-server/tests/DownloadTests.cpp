/*
 * Checks which files the download server hands out and which it answers with 404. The fixture
 * gives each test its own catalog and library, and `fetch` sends one request, with a range if one
 * is given. The first test covers files in the package; the second follows a reference from no
 * link, through a link without a record, to a recorded one and back to none.
 */
#include "platform/Files.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

using namespace support;

namespace {

class Downloads : public testing::Test {
protected:
    // `tail` goes into the address as it stands, so the caller must encode names that need it.
    http::Response fetch(const TestLibrary& from, const QString& tail, const QString& range = {}) const
    {
        http::Request request = catalog.request(catalog.url(from.path("assets/" + tail), 2), Account());
        if (!range.isEmpty())
            request.headers.set("Range", range);
        return catalog.send(request);
    }

    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
};

TEST_F(Downloads, CopiesComeOnlyFromTheMediaFolders)
{
    // The name holds a space, "#" and "?", which have to be encoded to survive in an address.
    ASSERT_OK(files::write(library.file("Media/Master/2024/a #1?.mov"), "0123456789"));
    ASSERT_OK(files::write(library.file("Media/Preview/a.mp4"), "preview"));
    const QString master = http::encodePath("copy/Media/Master/2024/a #1?.mov");

    EXPECT_EQ(fetch(library, master).body, "0123456789");
    EXPECT_EQ(fetch(library, "copy/Media/Preview/a.mp4").body, "preview");
    // The last three of ten bytes are those at 7 to 9.
    const http::Response tail = fetch(library, master, "bytes=-3");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, "789");
    // Ten bytes end at offset 9, so a range that starts at 10 can't be met.
    EXPECT_EQ(fetch(library, master, "bytes=10-").status, 416);

    // In turn: a file outside the media folders, an encoded way out of one, a folder, no path at
    // all, and an unknown kind before a file that does exist.
    for (const char* path : {"copy/library.plist", "copy/Media/Master/..%2F..%2Flibrary.plist",
                             "copy/Media/Master/2024", "copy", "other/Media/Preview/a.mp4"})
        EXPECT_EQ(fetch(library, path).status, 404) << path;
    EXPECT_EQ(fetch({"unknown"}, master).status, 404);
}

TEST_F(Downloads, ReferencesMustBeRecordedInThatLibrary)
{
    const QString source = makeFile("card/clip.mov", "referenced");
    const QString address = "reference" + http::encodePath(source);
    const QString stray = library.file("Media/Master/2024/renamed.mov");
    EXPECT_EQ(fetch(library, address).status, 404);

    // A link alone, as anyone who reaches the package could make, is no reference.
    ASSERT_OK(files::makeLink(stray, source));
    EXPECT_EQ(fetch(library, address).status, 404);
    EXPECT_EQ(fetch(library, "copy/Media/Master/2024/renamed.mov").status, 404);

    // Import type 0 makes the asset a reference to `source`.
    const QVariantMap reference{
        {"name", "clip"}, {"masterpath", "/Media/Master/2024/clip.mov"}, {"importtype", 0}, {"importfrompath", source}};
    const QString id =
        itemsOf(catalog.postItems(library.path("assets/create"), {reference})).value(0).value("_id").toString();
    ASSERT_EQ(codeOf(catalog.postItems(library.path("assets/upload"), {QVariantMap{{"_id", id}}})), 0);
    EXPECT_EQ(fetch(library, address).body, "referenced");
    // A file beside the referenced one stays closed, and so does the same address in another
    // library.
    EXPECT_EQ(fetch(library, "reference" + http::encodePath(makeFile("card/private.txt"))).status, 404);
    EXPECT_EQ(fetch(catalog.addLibrary(), address).status, 404);

    // Both links lead to the recorded source, so both must go. The server found one of them
    // earlier and has to notice that it no longer holds.
    ASSERT_OK(files::remove(stray));
    ASSERT_OK(files::remove(library.file("Media/Master/2024/clip.mov")));
    EXPECT_EQ(fetch(library, address).status, 404);
}

} // namespace
