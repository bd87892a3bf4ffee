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
