#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

/// A text field with a magnifier that can drop a menu, and a button that clears it. Escape clears it too.
class DXSlateSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit DXSlateSearchField(QWidget* parent = nullptr);

    /// The menu under the magnifier. Not owned.
    void setSearchMenu(QMenu* menu);
    void setIconName(const QString& iconName);

    /// The last ten texts searched for, newest first.
    const QStringList& recentSearches() const { return m_recentSearches; }
    void setRecentSearches(const QStringList& searches) { m_recentSearches = searches; }

signals:
    /// Return was pressed.
    void searchRequested(const QString& text);

    /// The user cleared the field with its button or with Escape.
    void searchCancelled();

    /// Sent before the menu opens, so that it can be filled.
    void searchFieldSearchIconClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMenu();
    void search();
    void cancel();

    QAction* m_magnifier;
    QPointer<QMenu> m_menu;
    QStringList m_recentSearches;
};
