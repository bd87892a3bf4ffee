#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class DXSlateIndicator;
class DXSlateLabel;
class QHBoxLayout;
class QVBoxLayout;

/// A dialog that holds its window, without blocking the program: a title, a body and a row of buttons.
///
///     auto* sheet = new RenameSheet(names);
///     sheet->begin(window, [sheet](int code) { if (code == Sheet::Accepted) use(sheet->names()); });
///
/// It ends with `accept` (code 1), `reject` (code 0, also on Escape) or `done`, and then deletes itself. Override
/// `accept` to check the input or to start work, and `reject` to cancel that work.
class Sheet : public QDialog {
    Q_OBJECT
public:
    explicit Sheet(const QString& title = {});

    /// Shows the sheet over the widget's window and returns at once. `ended` runs after it has left the screen, while
    /// it can still be read.
    void begin(QWidget* parent, std::function<void(int code)> ended = {});

    /// Whether a sheet or another modal dialog holds the window.
    static bool isAttachedTo(const QWidget* window);

    void setTitle(const QString& title);
    void setSubtitle(const QString& text);

    /// Where the content goes.
    QVBoxLayout* body() const { return m_body; }

    /// Buttons line up at the right in the order added, so add the default one last.
    QPushButton* addButton(const QString& title);
    QPushButton* addCancelButton(const QString& title = {});
    QPushButton* addDefaultButton(const QString& title = {}); ///< Answers Return and calls `accept`.

    /// Puts a control at the left of the button row.
    void addAccessory(QWidget* widget);

    /// Shows a spinner, and disables the body and the default button meanwhile.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    /// Says above the buttons what is wrong; an empty text takes it away.
    void showProblem(const QString& text);

    /// Lets the user resize it. Otherwise it hugs its content, at least `setContentWidth` wide.
    void setResizable(const QSize& initialSize);
    void setContentWidth(int width);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitContent();
    void placeOver(const QWidget* owner);
    void deleteWhenAlone();

    DXSlateLabel* m_title;
    DXSlateLabel* m_subtitle;
    DXSlateLabel* m_problem;
    DXSlateIndicator* m_spinner;
    QWidget* m_content;
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
    QPushButton* m_defaultButton = nullptr;
    QPointer<QWidget> m_focusBeforeBusy;
    int m_contentWidth = 0;
    int m_accessories = 0;
    bool m_busy = false;
    bool m_movedByUser = false;
    bool m_defaultWasEnabled = true;
};
