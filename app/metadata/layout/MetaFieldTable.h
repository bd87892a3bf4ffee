#pragma once

#include "controls/DXSlateOutlineView.h"

/// A table of metadata fields, whose rows are dragged as key paths.
class MetaFieldTable : public DXSlateTableView {
    Q_OBJECT

public:
    enum class Kind {
        Group,      ///< The fields of a group, in its order. It takes drops between its rows.
        Properties, ///< Fields to choose from, with their keys and types. It sorts, and takes no drops.
    };
    explicit MetaFieldTable(Kind kind);

    /// Fields that were selected stay so.
    void setKeyPaths(const QStringList& keyPaths);

    /// In the order shown.
    QStringList selectedKeyPaths() const;

signals:
    void dropped(const QStringList& keyPaths, int row);

    /// Rows were let go outside the table, where nothing took them.
    void draggedAway(const QStringList& keyPaths);

protected:
    void startDrag(Qt::DropActions) override;

private:
    class Model;
    Model* m_model;
};
