#pragma once

#include "app/browser/DXContentViewController.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"

/// The whole application over a library whose assets are listed by name.
class BrowserTest : public support::AppTest {
protected:
    BrowserTest()
    {
        preferences::sortFieldName.set("name");
        preferences::sortAscending.set(true);
        startWithLibrary();
        support::settle();
    }

    DXContentViewController& content() const { return *app().find<DXContentViewController>(); }

    /// Waits for the search under way and gives its page.
    const DXSearchResult& page()
    {
        EXPECT_TRUE(support::waitUntil([this] { return !search.isSearching() && search.searchResult(); }));
        support::settle();
        return *search.searchResult();
    }

    void showProject()
    {
        search.searchWithProject(catalog().project());
        page();
    }

    QString names()
    {
        QStringList titles;
        for (const ThumbnailItemPtr& item : page().items())
            titles.append(item->imageTitle());
        return titles.join(", ");
    }

    void select(const QList<int>& indexes)
    {
        ItemSelection selection{&context, {}, indexes};
        const DXSearchResult& shown = page();
        for (const int index : indexes)
            selection.items.append(shown.items().at(index));
        NOTI_SEARCH_ITEM_SELECTION_CHANGED.post(selection);
        support::settle();
        ASSERT_EQ(content().selectedItems(), selection.items);
    }

    QMenu* openContextMenu()
    {
        EXPECT_TRUE(content::showContextMenu(window().geometry().center()));
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    /// Chooses an item of the context menu, at any depth, and waits for what it sets off.
    void choose(const QString& title)
    {
        QMenu* menu = openContextMenu();
        ASSERT_TRUE(menu);
        QAction* item = support::findMenuItem(menu, title);
        ASSERT_TRUE(item && item->isEnabled()) << qPrintable(title);
        menu->close();
        item->trigger();
        support::settle();
    }

    /// Puts a file at a path inside the library's package.
    QString store(const QString& packagePath, const QByteArray& bytes = "media") const
    {
        const QString path = paths::join(catalog().library()->packageFolder(), packagePath);
        support::required(files::makeFolder(paths::parent(path)));
        support::required(files::write(path, bytes));
        return path;
    }

    /// The asset as the catalog holds it now.
    client::AssetPtr stored(const client::AssetPtr& asset) const
    {
        return support::required(
            client::DXSearchManager::sharedManager().searchAssetWithLibrary(catalog().library(), asset->id()));
    }

    DXSearchCache& search = DXSearchCache::sharedCache();
    QObject context;
};
