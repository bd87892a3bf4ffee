#include "CorvixWAS/assets/tests/AssetTest.h"

/// A library that several people use: the owner, an editor and an uploader who may not edit.
class Sharing : public AssetTest {
protected:
    void SetUp() override { catalog.changeLibrary(library, {{"editable", false}}); }

    /// Editing is the library's right: from now on every user has it.
    void letEveryoneEdit() { catalog.changeLibrary(library, {{"editable", true}}); }

    /// An asset of the owner's with a master and a thumbnail on the disk.
    QString ownersAsset(const QString& fileName) const
    {
        putFile(masterPath(fileName));
        putFile(thumbnailOf(fileName));
        return complete(create(fileName, {{"thumbnailpath", thumbnailOf(fileName)}}));
    }
    static QString thumbnailOf(const QString& fileName)
    {
        return "/Media/Thumbnail/2024/03/05/140709/" + fileName + ".jpg";
    }

    const support::Account ada = catalog.addUser("ada", {library}); // uploads, may not edit
};

TEST_F(Sharing, ARecordNeverTakesFilesThatAnotherNamesOrAFolder)
{
    const QString theirs = ownersAsset("theirs.mov");
    const QStringList theirFiles{fileOf(theirs, "masterpath"), fileOf(theirs, "thumbnailpath")};
    const Map junk{
        {"name", "junk"}, {"masterpath", masterPath("theirs.mov")}, {"thumbnailpath", thumbnailOf("theirs.mov")}};

    // Nobody but an administrator names a master that a record holds, in any spelling.
    for (const QString& spelling : {masterPath("theirs.mov"), QString("Media/Master//2024/03/05/140709/theirs.mov")}) {
        Map item = junk;
        item["masterpath"] = spelling;
        EXPECT_EQ(codeOf(post("assets/create", {item}, ada)), ErrorCodeInvalidParameter) << qPrintable(spelling);
    }
    // The owner may, and deleting either record leaves the file to the other.
    const QString second = complete(idOf(post("assets/create", {junk})));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(codeOf(post("assets/delete", {withID(second)})), 0);
    for (const QString& file : theirFiles)
        EXPECT_TRUE(files::isFile(file)) << qPrintable(file);

    // A folder is no item of an asset, for anyone; the folders above a master stay when its record goes.
    letEveryoneEdit();
    const support::Account bob = catalog.addUser("bob", {library});
    const QString own = create("own.mov", {}, bob);
    for (const As& account : {As(bob), As()}) {
        for (const char* folder : {"/Media/Master/2024", "/Media/Master/2024/03/05/140709"}) {
            EXPECT_EQ(codeOf(post("assets/update", {withID(own, {{"masterpath", folder}})}, account)),
                      ErrorCodeInvalidParameter);
            EXPECT_EQ(codeOf(post("assets/create", {Map{{"name", "x"}, {"masterpath", folder}}}, account)),
                      ErrorCodeInvalidParameter);
        }
        EXPECT_EQ(codeOf(post("assets/update", {withID(own, {{"thumbnailpath", "/Media/Thumbnail/2024"}})}, account)),
                  ErrorCodeInvalidParameter);
    }
    EXPECT_EQ(codeOf(post("assets/update", {withID(own, {{"masterpath", masterPath("theirs.mov")}})}, bob)),
              ErrorCodeInvalidParameter);
    // What a record names already may be sent again with any change.
    EXPECT_EQ(
        codeOf(post("assets/update", {withID(theirs, {{"masterpath", masterPath("theirs.mov")}, {"rating", 3}})}, bob)),
        0);
    EXPECT_EQ(codeOf(post("assets/delete", {withID(own)}, bob)), 0);
    for (const QString& file : theirFiles)
        EXPECT_TRUE(files::isFile(file)) << qPrintable(file);

    // A document bundle is one file, and goes with its record.
    const QString bundle = library.file(masterPath("deck.key"));
    ASSERT_OK(files::makeFolder(bundle));
    ASSERT_OK(files::write(bundle + "/index.xml", "slides"));
    const QString deck = create("deck.key", {}, bob);
    EXPECT_EQ(codeOf(post("assets/delete", {withID(deck)}, bob)), 0);
    EXPECT_FALSE(files::exists(bundle));

    EXPECT_EQ(codeOf(post("assets/delete", {withID(theirs)}, bob)), 0);
    for (const QString& file : theirFiles)
        EXPECT_FALSE(files::exists(file)) << qPrintable(file);
}

TEST_F(Sharing, AnUploaderAddsPicturesOnlyToAssetsOfTheirOwn)
{
    const QString theirs = ownersAsset("theirs.mov");
    const QString preview = "/Media/Preview/2024/03/05/140709/theirs.mov.mp4";
    EXPECT_EQ(deliver(preview, ada), 403);
    EXPECT_EQ(deliver("/Media/Preview/2024/03/05/140709/theirs.mov", ada), 403);
    EXPECT_EQ(deliver(thumbnailOf("later.mov"), ada), 403) << "a master that nobody sent yet is nobody's";
    const Map asked = itemsOf(post("assets/preview", {withID(theirs, {{"previewpath", preview}})}, ada)).value(0);
    EXPECT_EQ(asked.value("url"), "");

    send(masterPath("own.mov"), ada);
    EXPECT_EQ(deliver("/Media/Preview/2024/03/05/140709/own.mov.mp4", ada), 200);
    EXPECT_EQ(deliver(thumbnailOf("own.mov"), ada), 200);
    EXPECT_EQ(deliver(preview), 200) << "the owner adds to any";
}

TEST_F(Sharing, AFileStaysWithItsSenderWhoeverNamedItFirst)
{
    const support::Account bob = catalog.addUser("bob", {library});
    const auto createAs = [&](const QString& masterPath, const support::Account& account) {
        return post("assets/create", {Map{{"name", paths::stem(masterPath)}, {"masterpath", masterPath}}}, account);
    };
    const auto completeAs = [&](const QString& id, const As& account) {
        return codeOf(post("assets/upload", {withID(id)}, account));
    };

    // Bob names the clip that Ada is about to send to the folder she was given.
    const Map target = catalog.get(library.path("assets/upload"), ada);
    ASSERT_EQ(codeOf(target), 0);
    const QString clip = target.value("mediapath").toString() + "/A001.mov";
    const Map bobs = createAs(clip, bob);
    ASSERT_EQ(codeOf(bobs), 0);
    const QString sent = send(clip, ada);

    // His record takes nothing, however often he asks and whatever rights he gets; hers holds the clip.
    EXPECT_EQ(completeAs(idOf(bobs), bob), ErrorCodeInvalidParameter);
    const Map hers = createAs(clip, ada);
    ASSERT_EQ(codeOf(hers), 0);
    EXPECT_EQ(completeAs(idOf(hers), ada), 0);
    EXPECT_FALSE(stored(idOf(bobs)).contains("importstatus"));
    EXPECT_EQ(stored(idOf(hers)).value("importstatus"), 0);
    EXPECT_TRUE(files::isFile(sent));

    // An uploader's own record comes before or after their file, and is completed early or late.
    const QString before = masterPath("before.mov");
    const QString early = idOf(createAs(before, ada));
    send(before, ada);
    EXPECT_EQ(completeAs(early, ada), 0);
    const QString waiting = masterPath("waiting.mov");
    const QString late = idOf(createAs(waiting, ada));
    std::thread sender([&] { send(waiting, ada); });
    EXPECT_EQ(completeAs(late, ada), 0);
    sender.join();

    letEveryoneEdit();
    EXPECT_EQ(completeAs(idOf(bobs), bob), ErrorCodeInvalidParameter);
    EXPECT_EQ(codeOf(createAs(clip, bob)), ErrorCodeInvalidParameter);
    EXPECT_EQ(completeAs(idOf(bobs), {}), 0) << "the owner completes any record";
}
