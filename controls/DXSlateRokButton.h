#pragma once

#include <QToolButton>

class QVariantAnimation;

/// A flat icon button. For two states use `setCheckable`; `setText` adds a title beside the icon.
class DXSlateRokButton : public QToolButton {
    Q_OBJECT
public:
    /// `description` is the tool tip and the accessible name.
    DXSlateRokButton(const QString& iconName, const QString& description, QWidget* parent = nullptr);

    void setIconName(const QString& iconName, const QColor& color = {});
    void setDescription(const QString& description);

    /// Turns the icon round and round, to show that the button's work is under way.
    void setAnimate(bool animate);
    bool animate() const;

    /// Opens the menu below the button, and returns at once.
    void popUpMenu(QMenu* menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation* m_spin = nullptr;
};

/// Shows a sort direction, and flips it on a click: checked means ascending.
class DXSlateAscendButton : public DXSlateRokButton {
    Q_OBJECT
public:
    explicit DXSlateAscendButton(QWidget* parent = nullptr);
};
