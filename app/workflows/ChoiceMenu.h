#pragma once

#include <QComboBox>

/// A pop-up of values that ends with an item for choosing another, such as "Other…". That item never stays selected.
class ChoiceMenu : public QComboBox {
    Q_OBJECT
public:
    ChoiceMenu(const QString& accessibleName, const QString& chooserTitle);

    /// Takes everything but the chooser away.
    void clearValues();
    /// Both go in above the chooser. A heading can't be picked.
    void addHeading(const QString& title);
    void addValue(const QIcon& icon, const QString& title, const QString& value, const QString& toolTip = {});
    void addFolder(const QString& path);

    /// Shows the item of that value; the first item when there is none.
    void selectValue(const QString& value);

    /// Makes this the only value, and shows it.
    void showOnly(const QIcon& icon, const QString& title, const QString& toolTip);
    /// Says that there is no value yet.
    void showNone(const QString& title);

signals:
    /// The user picked a value. The menu stays as it was until `selectValue` is called.
    void valuePicked(const QString& value);
    void chooserPicked();

protected:
    /// Scrolling past must not open a chooser.
    void wheelEvent(QWheelEvent* event) override;

private:
    int endOfValues() const { return count() - 2; }
    void select(int index);

    const QString m_chooserTitle;
    int m_selected = 0;
};
