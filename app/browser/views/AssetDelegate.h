#pragma once

#include "app/browser/views/ViewOptions.h"

#include <QStyledItemDelegate>

class AssetItemModel;

/// Paints the cells of one result view, and knows where their controls lie.
class AssetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// The parts of a cell that answer the pointer. One that the cell lacks is empty.
    struct Controls {
        QRect flag;
        QRect stars;
        QRect name;
    };

    AssetDelegate(AssetItemModel& model, ViewOptions options, QObject* parent);

    virtual Controls controls(const QRect& cell, const QModelIndex& index) const = 0;

    /// Carries out a click on the flag or the stars. False when the point is on neither.
    bool click(const QRect& cell, const QModelIndex& index, const QPoint& point) const;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    /// The lines of an item's tool tip, as plain text.
    virtual QStringList toolTip(const QModelIndex& index) const;

    AssetItemModel& model() const { return m_model; }
    const ViewOptions& options() const { return m_options; }

private:
    AssetItemModel& m_model;
    const ViewOptions m_options;
};
