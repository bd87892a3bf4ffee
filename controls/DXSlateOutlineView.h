#pragma once

#include <QTreeView>

#include <functional>

/// A tree with the kit's habits: a right click outside the selection selects that row before the menu is asked for, a
/// click below the rows clears the selection, and the owner sees each key first. It has no header until asked.
class DXSlateOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit DXSlateOutlineView(QWidget* parent = nullptr);

    /// Asked before each key is handled; false swallows the key.
    std::function<bool(QKeyEvent*)> shouldKeyPress;

    /// On by default. Off, a click below the rows keeps the selection.
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }

    void setBackgroundColor(const QColor& color);

    /// What the view says while it has no rows.
    void setPlaceholderText(const QString& text);

    /// The numbers of the selected rows, ascending. Quick for selections of any size.
    QList<int> selectedRowNumbers() const;

signals:
    /// Show the context menu at this place on the screen, if there is one for the selection.
    void menuRequested(const QPoint& globalPosition);
    void headerMenuRequested(const QPoint& globalPosition);

    /// Delete or Backspace was pressed with rows selected.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
    bool m_allowsEmptySelection = true;
};

/// The flat form: a header, rows of one height in alternating shades, and any number of them selected.
class DXSlateTableView : public DXSlateOutlineView {
    Q_OBJECT
public:
    explicit DXSlateTableView(QWidget* parent = nullptr);
};
