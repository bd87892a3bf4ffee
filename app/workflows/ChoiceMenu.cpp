/*
 * Keeps a combo box in a fixed layout: values and headings first, then a separator, then the
 * chooser. New items go in at `endOfValues()`, which is two before the end, so the last two must
 * stay in place. `select` sets the shown index and `m_selected` together, and a user's pick is
 * measured against the latter.
 */
#include "app/workflows/ChoiceMenu.h"

#include "controls/Look.h"
#include "platform/Paths.h"

ChoiceMenu::ChoiceMenu(const QString& accessibleName, const QString& chooserTitle) : m_chooserTitle(chooserTitle)
{
    setAccessibleName(accessibleName);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaxVisibleItems(20);
    clearValues();

    connect(this, &QComboBox::activated, this, [this](int index) {
        // Compared with `m_selected`, as the combo box has already moved to the picked item by
        // now.
        const bool isOther = index != m_selected;
        // Put back before any signal goes out; doing it afterwards would undo a `selectValue` made
        // by the receiver.
        setCurrentIndex(m_selected);
        // With two values the count is 4: the values are 0 and 1, the separator 2 and the chooser
        // 3.
        if (index == count() - 1)
            emit chooserPicked();
        else if (isOther)
            emit valuePicked(itemData(index).toString());
    });
}

void ChoiceMenu::clearValues()
{
    clear();
    addItem(m_chooserTitle);
    // Goes in ahead of the chooser, which leaves two items and makes `endOfValues()` 0.
    insertSeparator(0);
}

void ChoiceMenu::addHeading(const QString& title)
{
    // Sets the heading off from what is above it, but not at the top. With one value the separator
    // goes to 1, and the heading then lands at 2.
    if (endOfValues() > 0)
        insertSeparator(endOfValues());
    const int index = endOfValues();
    insertItem(index, title);
    // Relies on the standard model that QComboBox creates for itself; the cast would be wrong
    // after a `setModel` with another type.
    static_cast<QStandardItemModel*>(model())->item(index)->setEnabled(false);
}

void ChoiceMenu::addValue(const QIcon& icon, const QString& title, const QString& value, const QString& toolTip)
{
    const int index = endOfValues();
    insertItem(index, icon, title, value);
    setItemData(index, toolTip, Qt::ToolTipRole);
}

void ChoiceMenu::addFolder(const QString& path)
{
    // A root has no last path component to show, so its whole path is the title.
    addValue(look::icon("folder"), QDir(path).isRoot() ? path : paths::fileName(path), path, path);
}

void ChoiceMenu::selectValue(const QString& value)
{
    // `findData` gives -1 for an unknown value, which becomes index 0.
    select(std::max(0, findData(value)));
}

void ChoiceMenu::showOnly(const QIcon& icon, const QString& title, const QString& toolTip)
{
    clearValues();
    addValue(icon, title, title, toolTip);
    select(0);
}

void ChoiceMenu::showNone(const QString& title)
{
    clearValues();
    // The menu is empty here, so the heading gets index 0 without a separator; being disabled, it
    // can be shown but not picked.
    addHeading(title);
    select(0);
}

void ChoiceMenu::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event travels on to the parent, so the surrounding area can still scroll.
    event->ignore();
}

void ChoiceMenu::select(int index)
{
    m_selected = index;
    setCurrentIndex(index);
    setToolTip(itemData(index, Qt::ToolTipRole).toString());
}
