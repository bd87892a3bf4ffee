#pragma once

#include "app/browser/list/DXListViewController.h"
#include "app/browser/list/ListModel.h"
#include "app/browser/views/AssetDelegate.h"
#include "app/browser/views/AssetItemModel.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QTest>

/// The user's hand on a result view.
namespace pointer {

/// The cell of a row; in the list, that of the named column.
inline QModelIndex cell(const ItemViewController& view, int row, const QString& column = "name")
{
    const auto* list = qobject_cast<ListModel*>(&view.model());
    return view.model().index(row, list ? int(indexOfColumn(list->columns(), column)) : 0);
}

inline AssetDelegate::Controls controls(const ItemViewController& view, int row, const QString& column)
{
    const QModelIndex index = cell(view, row, column);
    view.itemView().scrollTo(index);
    return static_cast<AssetDelegate*>(view.itemView().itemDelegate())
        ->controls(view.itemView().visualRect(index), index);
}

inline QPoint middleOf(const ItemViewController& view, int row)
{
    return view.itemView().visualRect(cell(view, row)).center();
}

inline void click(const ItemViewController& view, const QPoint& point, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(view.itemView().viewport(), Qt::LeftButton, modifiers, point);
}

inline void clickRow(const ItemViewController& view, int row, Qt::KeyboardModifiers modifiers = {})
{
    click(view, middleOf(view, row), modifiers);
}

/// Once it is there: a tile shows its flag with its thumbnail.
inline void clickFlag(const ItemViewController& view, int row)
{
    QRect flag;
    EXPECT_TRUE(support::waitUntil([&] { return !(flag = controls(view, row, "flag").flag).isEmpty(); }));
    click(view, flag.center());
}

inline void clickThirdStar(const ItemViewController& view, int row)
{
    click(view, controls(view, row, "rating").stars.center() - QPoint(2, 0));
}

inline void clickHeader(const DXListViewController& list, const QString& column)
{
    QHeaderView* header = list.findChild<QHeaderView*>();
    const int x = header->sectionViewportPosition(cell(list, 0, column).column()) + 15;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {x, 8});
}

/// Types a new name into a row. False when no editor opens.
inline bool rename(ItemViewController& view, int row, const QString& name)
{
    view.selectRow(row);
    QTest::keyClick(&view.itemView(), Qt::Key_F2);
    for (QLineEdit* editor : view.findChildren<QLineEdit*>()) {
        if (!editor->isVisible())
            continue;
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits on the next turn
        return true;
    }
    return false;
}

/// Drops from another program. False when the widget refuses the drag.
inline bool drop(QWidget& target, const QMimeData& data)
{
    QDragEnterEvent enter({20, 20}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent release({20, 20}, Qt::CopyAction, &data, Qt::LeftButton, {});
    return enter.isAccepted() && QCoreApplication::sendEvent(&target, &release);
}

} // namespace pointer
