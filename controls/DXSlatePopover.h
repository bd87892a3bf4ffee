#pragma once

#include <QPointer>
#include <QWidget>

/// A bubble with an arrow that shows a view beside the thing it is about. Popovers stack: one opened from inside
/// another leaves that one open, and closes with it. Escape and a click elsewhere close the topmost.
///
/// It takes the size that its content asks for, and follows changes to that.
class DXSlatePopover : public QObject {
    Q_OBJECT
public:
    /// Where the popover lies, seen from its anchor. It takes another side when that one has no room.
    enum class Position { Left = 0, Below = 1, Right = 2, Above = 3 };

    /// Takes the content, which brings its own margins (`look::kMargin`).
    explicit DXSlatePopover(QWidget* content, QObject* parent = nullptr);
    ~DXSlatePopover() override;

    /// Shows the content in a popover that closes with the application's focus, and is deleted once it has closed.
    static DXSlatePopover* showOnce(QWidget* content, QWidget* anchor, Position position = Position::Below,
                                    const QRect& part = {});

    /// Whether any popover is open.
    static bool isAnyOpen();

    void setPosition(Position position) { m_position = position; }

    /// On by default. Off, only Escape and `closePopover` close it.
    void setClosesWhenPopoverResignsKey(bool closes) { m_closesOnOutsideClick = closes; }
    void setClosesWhenApplicationBecomesInactive(bool closes) { m_closesWhenInactive = closes; }

    /// Makes it a mere caption, which takes neither the focus nor the pointer.
    void setPassive();

    /// Points at a widget, or at a part of it such as a row. Nothing happens while it is visible.
    void displayPopoverWithView(QWidget* anchor, const QRect& part = {});
    void movePopoverToPoint(const QPoint& pointInAnchor);
    void closePopover();

    /// For the button that it hangs from: shows it, or closes it when it is visible.
    void toggle(QWidget* anchor);

    bool isVisible() const { return m_visible; }
    QWidget* contentView() const { return m_content; }

    /// The bubble around the content.
    QWidget* popoverWindow() const;

signals:
    /// Sent after every close, whatever caused it.
    void popOverClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bubble;

    void place();
    bool holds(const QWidget* widget) const;
    void pressed(QWidget* widget);

    QPointer<Bubble> m_bubble;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_previousFocus;
    QPointer<DXSlatePopover> m_opener; ///< The popover that holds the anchor.
    QRect m_part;
    Position m_position = Position::Below;
    bool m_visible = false;
    bool m_passive = false;
    bool m_closesOnOutsideClick = true;
    bool m_closesWhenInactive = false;
};
