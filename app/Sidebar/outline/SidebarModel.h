#pragma once

#include "app/Sidebar/model/SidebarNode.h"

#include <QAbstractItemModel>

/// The tree of `DXSidebarManager` as a Qt model. It keeps its own copy of the rows, because the library's trees change
/// on other threads.
class SidebarModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit SidebarModel(QObject* parent = nullptr);
    ~SidebarModel() override;

    /// Catches up with the manager by inserting, moving and removing rows, so that views keep their state.
    void sync();

    /// Has a row drawn again.
    void nodeChanged(const SidebarNode& node);

    SidebarNode nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const SidebarNode& node) const;
    QModelIndex indexWithKey(const QString& key) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    /// The user typed this over the node's name. The row shows it only once the node has taken it.
    void nameEdited(const SidebarNode& node, const QString& text);

private:
    struct Row;

    Row& rowAt(const QModelIndex& index) const;
    QModelIndex indexOf(const Row& row) const;
    void syncChildren(Row& parent, const QList<SidebarNode>& wanted);
    void removeUnwanted(Row& parent, const QList<SidebarNode>& wanted);
    void insertRow(Row& parent, int position, const SidebarNode& node);
    void forget(const Row& row);

    std::unique_ptr<Row> m_root;
    QMultiHash<QString, Row*> m_rowsByKey;
};
