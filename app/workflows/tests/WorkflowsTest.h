#pragma once

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

namespace support {

/// Picks an item of a pop-up as the user does.
inline void pick(QComboBox* menu, const QString& title)
{
    ASSERT_TRUE(menu);
    const int index = menu->findText(title);
    ASSERT_GE(index, 0) << "No item to pick: " << qPrintable(title);
    menu->setCurrentIndex(index);
    emit menu->activated(index);
}

inline void pick(const QWidget* root, const QString& menuName, const QString& title)
{
    QComboBox* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = findControl<QComboBox>(root, menuName)); })) << qPrintable(menuName);
    pick(menu, title);
}

/// The row with that title at any depth, once it is there.
inline QModelIndex rowCalled(const QAbstractItemView* list, const QString& title)
{
    const QAbstractItemModel* model = list->model();
    QModelIndexList rows;
    EXPECT_TRUE(waitUntil([&] {
        rows = model->match(model->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return !rows.isEmpty();
    })) << qPrintable(title);
    return rows.value(0);
}

/// Clicks a sheet's button, and waits until the sheet is gone.
inline void closeWith(QWidget* sheet, const QString& button)
{
    const QPointer<QWidget> open = sheet;
    click(sheet, button);
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    settle();
}

inline client::AssetList assetsOf(const client::LibraryPtr& library)
{
    const auto page =
        client::DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate::constant(true), 0, 100);
    return page ? page->result : client::AssetList();
}

/// What has been set aside in place of that file.
inline QByteArray setAsideContentOf(const QString& path)
{
    const QFileInfoList kept = QDir(paths::parent(path)).entryInfoList({paths::fileName(path) + ".damaged-*"});
    return kept.size() == 1 ? contentOf(kept.first().filePath()) : QByteArray();
}

} // namespace support
