#pragma once

#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/ErrorCodes.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

using support::codeOf;
using support::itemsOf;
using Map = QVariantMap;
using List = QVariantList;
using As = std::optional<support::Account>;

/// A running service with one library.
class AssetTest : public testing::Test {
protected:
    Map post(const QString& resource, const List& items, const As& account = {}) const
    {
        return catalog.postItems(library.path(resource), items, account);
    }
    Map search(const Map& body) const { return catalog.post(library.path("assets/search"), body); }
    Map stored(const QString& id) const { return itemsOf(catalog.get(library.path("assets/" + id))).value(0); }
    /// The jobs that the queue holds for an asset.
    List jobsOf(const QString& id) const
    {
        return catalog.get(library.path("assets/" + id + "/workflows"))["workflows"].toList();
    }

    static Map withID(const QString& id, Map values = {})
    {
        values.insert("_id", id);
        return values;
    }
    static QString idOf(const Map& reply, int index = 0) { return itemsOf(reply).value(index).value("_id").toString(); }
    static QString masterPath(const QString& fileName) { return "/Media/Master/2024/03/05/140709/" + fileName; }

    /// Stores a document whose master is to be `masterPath(fileName)`.
    QString create(const QString& fileName, const Map& values = {}, const As& account = {}) const
    {
        Map item{{"name", paths::stem(fileName)}, {"masterpath", masterPath(fileName)}};
        item.insert(values);
        library.file(masterPath(fileName));
        const Map reply = post("assets/create", {item}, account);
        EXPECT_EQ(codeOf(reply), 0);
        return idOf(reply);
    }

    /// Creates and completes an asset. Its master gets some bytes unless it is there already.
    QString importCopy(const QString& fileName, const Map& values = {}) const
    {
        if (!files::exists(library.file(masterPath(fileName))))
            putFile(masterPath(fileName));
        return complete(create(fileName, values));
    }

    QString importReference(const QString& source) const
    {
        return complete(create(paths::fileName(source), {{"importtype", 0}, {"importfrompath", source}}));
    }

    QString complete(const QString& id) const
    {
        EXPECT_EQ(codeOf(post("assets/upload", {withID(id)})), 0);
        return id;
    }

    QString putFile(const QString& relativePath) const
    {
        EXPECT_OK(files::write(library.file(relativePath), "content"));
        return library.file(relativePath);
    }

    /// Sends a file through the upload server to a package-relative path in an upload folder, such as
    /// `masterPath(name)`. Gives the HTTP status.
    int deliver(const QString& relativePath, const As& account = {}) const
    {
        static const QMap<QString, QString> kinds{
            {"Master", "upload"}, {"Thumbnail", "thumbnail"}, {"Preview", "preview"}};
        const QStringList names = relativePath.split('/', Qt::SkipEmptyParts);
        const QString address =
            catalog.url(library.path(paths::join("assets", kinds.value(names.value(1)), names.mid(2, 4).join('/'))), 1);
        const QString source = support::makeFile("sent/" + names.last(), relativePath.toUtf8());
        return catalog.upload(address, source, names.last(), account);
    }

    /// Delivers a file that must arrive, and gives its full path.
    QString send(const QString& relativePath, const As& account = {}) const
    {
        EXPECT_EQ(deliver(relativePath, account), 200) << qPrintable(relativePath);
        return library.file(relativePath);
    }

    /// The full path of one of an asset's files.
    QString fileOf(const QString& id, const QString& key) const
    {
        return library.packageFolder + stored(id).value(key).toString();
    }

    [[nodiscard]] static bool appears(const QString& path)
    {
        return support::waitUntil([&] { return files::isFile(path); });
    }

    static void grant(const QString& folder)
    {
        ASSERT_OK(DXBookmarkUtil::sharedInstance().addBookmarkWithFilePath(folder));
        ASSERT_OK(DXBookmarkUtil::sharedInstance().saveBookmarks());
    }

    support::TestCatalog catalog;
    const support::TestLibrary library = catalog.addLibrary();
};
