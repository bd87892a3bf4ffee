/*
 * Posts requests to a test catalog, both without an account and as users added to it, and checks
 * the error code of the reply and often what is left on disk. A test first lays out files and
 * links outside the library package, then has a request name them, directly or through a stored
 * record. Much of the order matters: a path may turn bad only after its record is made, and a
 * grant, a library flag or an owner's reference changes what a later request gets. The last two
 * tests fetch files by address and compare status and body, not error codes.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/Folders.h"
#include "platform/PropertyList.h"

using Safety = AssetTest;

// Two moments are tested: a bad path in the request itself, and a stored path that a link made
// later turns bad.
TEST_F(Safety, NoPathLeadsOutOfItsMediaFolder)
{
    const QString outside = support::makeFile("outside/secret");
    const QString id = importCopy("a.txt");
    ASSERT_OK(files::makeLink(library.file("/Media/Master/door"), paths::parent(outside)));

    // "/Media/MasterX/a" shares its first characters with the master folder, so a prefix test
    // without the closing slash would let it through. "/Media/Master" and "/Media/Master/." name
    // the folder itself, not a file in it. The last path looks proper as text and leaves the
    // package only through the link "door".
    for (const char* path : {"/", "/../x", "/library.plist", "/Media/Master", "/Media/Master/.", "/Media/MasterX/a",
                             "/Media/Master/../../library.plist", "/Media/Master/door/secret"}) {
        SCOPED_TRACE(path);
        for (const char* key : {"masterpath", "thumbnailpath", "previewpath", "catalogpath"}) {
            // The item starts with a good masterpath, so when another key gets the bad path, that
            // key alone can be the cause of the refusal. For "masterpath" the bad value replaces
            // the good one.
            Map item{{"name", "a"}, {"masterpath", masterPath("b")}};
            item[key] = path;
            EXPECT_EQ(codeOf(post("assets/create", {item})), ErrorCodeInvalidParameter);
            EXPECT_EQ(codeOf(post("assets/update", {withID(id, item)})), ErrorCodeInvalidParameter);
        }
        EXPECT_EQ(codeOf(post("assets/download", {withID(id, {{"masterpath", path}})})), ErrorCodeInvalidParameter);
        EXPECT_EQ(codeOf(post("assets/preview", {withID(id, {{"previewpath", path}})})), ErrorCodeInvalidParameter);
    }

    // A path that was sound when it was stored is checked again when it is used.
    const QString late = create("b", {{"masterpath", "/Media/Master/later/secret"}});
    // The record has to be made before this link: the same path would be refused by assets/create
    // once "later" leads outside.
    ASSERT_OK(files::makeLink(library.file("/Media/Master/later"), paths::parent(outside)));
    for (const char* resource : {"assets/upload", "assets/delete"})
        EXPECT_EQ(codeOf(post(resource, {withID(late)})), ErrorCodeInvalidParameter);
    // The refused delete must not have followed the link and removed its target.
    EXPECT_TRUE(files::exists(outside));
}

// A granted folder is judged by where a path really ends, not by how it is written. The same rule
// is then tried on records: making, changing, deleting and duplicating them.
TEST_F(Safety, NetworkUsersReachOnlyGrantedFiles)
{
    const support::Account user = catalog.addUser("ada", {library});
    const QString granted = support::makeFile("granted/a.txt");
    const QString secret = support::makeFile("private/secret.txt");
    // The link lies in the granted folder while its target lies in the private one, so a check of
    // the written path alone would accept it.
    const QString disguised = support::scratchPath("granted/link.txt");
    ASSERT_OK(files::makeLink(disguised, secret));
    grant(paths::parent(granted));
    grant(folders::container());

    const auto access = [&](const QString& path, const As& account) {
        return post("assets/access", {Map{{"path", path}}}, account);
    };
    int links = 0;
    // Gives the first error of the two steps, create and then upload, or 0 when both succeed. A
    // refusal at either step therefore counts.
    const auto link = [&](const QString& path) {
        const QString name = QString("link %1.txt").arg(++links); // a record of each attempt holds its master
        const Map reference{
            {"name", name}, {"masterpath", masterPath(name)}, {"importtype", 0}, {"importfrompath", path}};
        library.file(masterPath(name)); // makes its folder, as asking for an upload folder does
        const Map created = post("assets/create", {reference}, user);
        return codeOf(created) != 0 ? codeOf(created) : codeOf(post("assets/upload", {withID(idOf(created))}, user));
    };
    // The missing file gets the same code as the existing one, so the reply doesn't tell a user
    // which files exist in a private folder. The bookmark list is refused although
    // folders::container() was granted above.
    for (const QString& path : {secret, disguised, QString(secret + ".missing"), DXBookmarkUtil::bookmarkPlist(),
                                QString(paths::parent(granted) + "/../private/secret.txt")}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_EQ(codeOf(access(path, user)), ErrorCodeNoPermissionPath);
        EXPECT_EQ(link(path), ErrorCodeNoPermissionPath);
        // The same path is accepted without the user's account, which shows that the refusal
        // depends on who asks.
        EXPECT_EQ(codeOf(access(path, {})), 0);
    }
    EXPECT_EQ(link(granted), 0);
    // Inside a granted folder a missing file is an ordinary failure of one item, not a lack of
    // permission.
    EXPECT_EQ(access(granted + ".missing", user)["failures"].toList().size(), 1);

    // Nor does a record of theirs come to name one, which a link that someone put into the package could lead to.
    const QString owners = importReference(secret);
    // This record is a copy that merely remembers where it came from. Setting its importtype to 0,
    // as the reference in link() has it, would make it name the secret file itself.
    const QString copied = importCopy("copied.txt", {{"importfrompath", secret}});
    for (const Map& change : {withID(owners, {{"importfrompath", disguised}}), withID(copied, {{"importtype", 0}})})
        EXPECT_EQ(codeOf(post("assets/update", {change}, user)), ErrorCodeNoPermissionPath);
    // Sending back the importfrompath that the record already holds is no change of target, so the
    // new rating is taken although the user has no grant for that path.
    EXPECT_EQ(codeOf(post("assets/update", {withID(owners, {{"importfrompath", secret}, {"rating", 2}})}, user)), 0);
    EXPECT_EQ(codeOf(post("assets/delete?deleteoriginal=YES", {withID(owners)}, user)), ErrorCodeNoPermissionPath);
    EXPECT_EQ(codeOf(post("duplicate/create", {withID(owners)}, user)), ErrorCodeNoPermissionPath);
    // The folder still holds exactly one file: the original was not deleted, and no duplicate was
    // written beside it.
    EXPECT_EQ(*files::list(paths::parent(secret)), QStringList{"secret.txt"});
}

// With both flags off, requests that add something answer with one code and requests that change
// something with another. Searching stays open to the user, and an update without the user's
// account still succeeds.
TEST_F(Safety, TheLibrarysFlagsBindItsUsers)
{
    const support::Account user = catalog.addUser("ada", {library});
    const List items{withID(importCopy("a.txt"))};
    catalog.changeLibrary(library, {{"uploadable", false}, {"editable", false}});

    for (const char* resource : {"assets/create", "assets/upload", "duplicate/create"})
        EXPECT_EQ(codeOf(post(resource, items, user)), ErrorCodeNotCreatableLibrary) << resource;
    // The plain get of assets/upload is refused as well as the post, so a user can't begin an
    // upload by that way.
    EXPECT_EQ(codeOf(catalog.get(library.path("assets/upload"), user)), ErrorCodeNotCreatableLibrary);
    for (const char* resource :
         {"assets/update", "assets/delete", "annotations/create", "annotations/update", "annotations/delete",
          "duplicate/delete", "assets/thumbnail/upload", "assets/preview/upload"})
        EXPECT_EQ(codeOf(post(resource, items, user)), ErrorCodeNotEditableLibrary) << resource;
    EXPECT_EQ(codeOf(post("assets/search", {}, user)), 0);
    EXPECT_EQ(codeOf(post("assets/update", items)), 0);
}

// Deleting needs an editable library, except for a record that the same user made and whose upload
// is not finished. The test marks the limits of that exception: another user, a file sent by
// someone else, a file that was not sent at all, and a finished upload.
TEST_F(Safety, AnUploaderTakesBackOnlyTheirOwnUnfinishedUpload)
{
    const support::Account ada = catalog.addUser("ada", {library});
    const support::Account bob = catalog.addUser("bob", {library});
    const QString others = fileOf(importCopy("others.txt"), "masterpath");
    // From here on a delete by a user can succeed only through the exception under test.
    catalog.changeLibrary(library, {{"editable", false}});
    const auto remove = [&](const QString& id, const As& account) {
        return codeOf(post("assets/delete", {withID(id)}, account));
    };

    // What they sent goes with their record, pictures too.
    const QString thumbnail = "/Media/Thumbnail/2024/03/05/140709/own.txt.jpg";
    // The files are sent before the record that names them is made, and the paths returned here
    // are kept to look for the files after the delete.
    const QStringList ownFiles{send(masterPath("own.txt"), ada), send(thumbnail, ada)};
    const QString own = create("own.txt", {{"thumbnailpath", thumbnail}}, ada);
    // Bob has to try first, since Ada's delete takes the record away.
    EXPECT_EQ(remove(own, bob), ErrorCodeNotEditableLibrary);
    EXPECT_EQ(remove(own, ada), 0);
    for (const QString& file : ownFiles)
        EXPECT_FALSE(files::exists(file)) << qPrintable(file);

    // A master that another user sent and has not recorded yet is theirs to record. One that came by another way, as
    // through a mounted volume, stays when a record of it is taken back.
    const QString bobs = send(masterPath("bobs.txt"), bob);
    EXPECT_EQ(codeOf(post("assets/create", {Map{{"name", "bobs"}, {"masterpath", masterPath("bobs.txt")}}}, ada)),
              ErrorCodeInvalidParameter);
    const QString mounted = putFile(masterPath("mounted.txt"));
    EXPECT_EQ(remove(create("mounted.txt", {}, ada), ada), 0);
    EXPECT_TRUE(files::isFile(mounted));
    // Bob can still record and finish his upload, so Ada's refused attempt took nothing from him.
    EXPECT_EQ(codeOf(post("assets/upload", {withID(create("bobs.txt", {}, bob))}, bob)), 0);
    EXPECT_TRUE(files::isFile(bobs));

    // If a record could name a master that is already recorded, taking that record back could
    // remove someone else's file. The second path puts a slash before the same name, and the third
    // names a folder.
    for (const QString& path : {masterPath("others.txt"), masterPath("/others.txt"), QString("/Media/Master/2024")}) {
        const Map trick{{"name", "trick"}, {"masterpath", path}};
        EXPECT_EQ(codeOf(post("assets/create", {trick}, ada)), ErrorCodeInvalidParameter) << qPrintable(path);
    }
    EXPECT_TRUE(files::exists(others));

    putFile(masterPath("done.txt"));
    const QString done = create("done.txt", {}, ada);
    ASSERT_EQ(codeOf(post("assets/upload", {withID(done)}, ada)), 0);
    // Once assets/upload has succeeded, the record is no longer unfinished and the library's
    // editable flag applies to its maker too.
    EXPECT_EQ(remove(done, ada), ErrorCodeNotEditableLibrary);
}

// A reference may be served through a link as long as the link ends inside the live folder:
// near.mov does, sneaky.mov doesn't.
TEST_F(Safety, NoLinkCarriesAServedFileOutOfItsPlace)
{
    const QString secret = support::makeFile("elsewhere/secret.txt", "secret");
    const QString live = support::makeFolder("live");
    ASSERT_OK(files::makeLink(live + "/sneaky.mov", secret));
    ASSERT_OK(files::makeLink(live + "/near.mov", support::makeFile("live/inside.txt", "inside")));
    ASSERT_OK(plist::write(library.file("LiveFolder/livefolder.plist"),
                           Map{{"livefolders", List{Map{{"path", live}, {"name", "live"}}}}}));

    // As a scan that followed every link would have catalogued them, beside what the owner referred to and copied.
    const QMap<QString, QByteArray> served{
        {importReference(live + "/sneaky.mov"), ""},
        {importReference(live + "/near.mov"), "inside"},
        {importReference(support::makeFile("elsewhere/plain.txt", "plain")), "plain"},
        {importCopy("copy.txt"), "content"}};
    for (const auto& [id, content] : served.asKeyValueRange()) {
        const QString masterPath = stored(id).value("masterpath").toString();
        SCOPED_TRACE(qPrintable(masterPath));
        const QString download = itemsOf(post("assets/download", {withID(id, {{"masterpath", masterPath}})}))
                                     .value(0)
                                     .value("url")
                                     .toString();
        // Both ways to the file must agree: the address built from the masterpath and the one that
        // assets/download hands out, which comes without its scheme.
        for (const QString& address :
             {catalog.url(library.path("master/" + masterPath.mid(QString("/Media/Master/").size()))),
              QString("http://" + download)}) {
            const http::Response response = catalog.send(catalog.request(address, support::Account()));
            EXPECT_EQ(response.status, content.isEmpty() ? 404 : 200) << qPrintable(address);
            EXPECT_EQ(response.isSuccess() ? response.body : QByteArray(), content);
        }
    }
}

// Links are placed straight into the package, without a record. They must give nothing by any of
// the addresses tried, until a reference by the owner names the target.
TEST_F(Safety, ALinkThatNoRecordMadeLeadsNowhere)
{
    const QString secret = support::makeFile("elsewhere/secret.mov", "secret");
    const support::TestLibrary other = catalog.addLibrary();
    const QString theirs = other.file(masterPath("theirs.mov"));
    ASSERT_OK(files::write(theirs, "theirs"));
    // As someone who reaches the package through a share could have put them there.
    const QMap<QString, QString> links{{"/Media/Master/2026/links/out.mov", secret},
                                       {"/Media/Master/2026/links/theirs.mov", theirs},
                                       {"/Media/Thumbnail/2026/links/out.mov.jpg", secret}};
    for (const auto& [link, target] : links.asKeyValueRange())
        ASSERT_OK(files::makeLink(library.file(link), target));

    const support::Account member = catalog.addUser("ada", {library});
    const support::Account administrator = catalog.addUser("root", {}, 2);
    // What each address gives to nobody, a member of the library and an administrator.
    const auto outcomes = [&](const QString& link) {
        // section('/', 3) drops the empty part before the first slash and the two folder names:
        // "/Media/Master/2026/links/out.mov" becomes "2026/links/out.mov".
        const QString resource = link.startsWith("/Media/Master") ? "master/" : "thumbnail/";
        QStringList seen;
        for (const QString& address :
             {catalog.url(library.path(resource + link.section('/', 3))),
              catalog.url(library.path("assets/copy" + link), 2),
              catalog.url(library.path("assets/reference" + http::encodePath(links[link])), 2)}) {
            for (const support::Account& account : {support::Account(), member, administrator}) {
                const http::Response response = catalog.send(catalog.request(address, account));
                seen << QString::number(response.status) + ' ' + (response.isSuccess() ? response.body : "");
            }
        }
        return seen;
    };
    // Three addresses times three accounts make nine answers. Each is a status, a space and the
    // body, and the body is left out on failure, hence the trailing space.
    const QStringList nothing(9, "404 ");
    for (const QString& link : links.keys())
        EXPECT_EQ(outcomes(link), nothing) << qPrintable(link);

    // Nor does a record that a member makes for one of them.
    const Map junk{{"name", "junk"},
                   {"masterpath", "/Media/Master/2026/links/out.mov"},
                   {"importtype", 0},
                   {"importfrompath", secret}};
    EXPECT_EQ(codeOf(post("assets/create", {junk}, member)), ErrorCodeNoPermissionPath);
    EXPECT_EQ(outcomes("/Media/Master/2026/links/out.mov"), nothing);

    // The file that the owner's reference names may be reached by any link, as by its own.
    importReference(secret);
    // The reference opens its target, not links in general: theirs.mov, which ends in another
    // library, stays closed.
    EXPECT_EQ(outcomes("/Media/Master/2026/links/out.mov"), QStringList(9, "200 secret"));
    EXPECT_EQ(outcomes("/Media/Master/2026/links/theirs.mov"), nothing);
}
