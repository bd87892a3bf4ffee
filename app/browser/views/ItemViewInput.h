#pragma once

#include "app/browser/views/ViewOptions.h"

#include <QObject>

class AssetItemModel;
class QAbstractItemView;
class QContextMenuEvent;
class QMouseEvent;

/// Gives an item view the keys, clicks, context menu and Edit commands that all result views share.
class ItemViewInput : public QObject {
    Q_OBJECT
public:
    /// The view, whose delegate is an `AssetDelegate`, becomes the parent.
    ItemViewInput(QAbstractItemView& view, const AssetItemModel& model, const ViewOptions& options);

signals:
    void loadMoreRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindCommands();

    // Each says whether it has used the event up.
    bool keyPressed(QKeyEvent& event);
    bool mousePressed(const QMouseEvent& event);
    bool menuRequested(const QContextMenuEvent& event);

    QAbstractItemView& m_view;
    const AssetItemModel& m_model;
    const std::function<bool(QKeyEvent*)> m_shouldKeyPress;
    bool m_pressWasUsed = false; ///< Then the view sees nothing of that click, up to its release.
};
