#pragma once

#include "controls/DXSlateOutlineView.h"

/// The table of the list and of the hybrid rows. A click on the name of the one selected asset renames it, as do F2 and
/// Return.
class AssetTableView : public DXSlateTableView {
    Q_OBJECT
public:
    explicit AssetTableView(QWidget* parent = nullptr);

    using DXSlateTableView::edit;

    /// Never scrolls sideways: choosing a row should leave the columns where they are.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString& search) override;
    void selectAll() override;

signals:
    /// The user has begun to drag the selection.
    void dragRequested();

protected:
    void startDrag(Qt::DropActions) override { emit dragRequested(); }
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The name in the current row; invalid when there is none.
    QModelIndex currentName() const;
};
