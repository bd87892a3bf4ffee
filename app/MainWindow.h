#pragma once

#include <QMainWindow>
#include <QPointer>

class MainToolbar;
class QSplitter;
class QStackedWidget;
class QUndoStack;

/// The menu bar, the toolbar, and the places in which features put their views. It takes over what it is given.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    void setLibraryBar(QWidget* bar);
    void setSidebar(QWidget* sidebar);

    /// The asset browser, with its inspector.
    void setContentView(QWidget* view);

    /// The steps that Undo and Redo take back and repeat. It is emptied when the library changes.
    QUndoStack& undoStack() const { return *m_undoStack; }

    /// Remembers the window's size and the sidebar's width for the next run.
    void saveLayout() const;

signals:
    /// The user wants the window closed, which ends the application.
    void closeRequested();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeOnScreen();
    void provideActions();
    void followLibrary();
    void showPage();

    MainToolbar* m_toolbar;
    QSplitter* m_splitter;
    QStackedWidget* m_sidebar;
    QStackedWidget* m_pages;
    QWidget* m_startingView;
    QWidget* m_contentView = nullptr;
    QPointer<QWidget> m_deviceView;
    QUndoStack* m_undoStack;
    bool m_isStarting = true;
    bool m_isShown = false;
};
