#pragma once

#include "app/import/model/DXFileAnalysis.h"

#include <QAbstractItemModel>
#include <QItemSelection>

/// A scanned tree as an outline: in each folder, its folders and then its files.
class FileOutlineModel : public QAbstractItemModel {
public:
    FileOutlineModel(AnalysisPtr analysis, QObject* parent)
        : QAbstractItemModel(parent), m_analysis(std::move(analysis))
    {}

    ScannedItem itemAt(const QModelIndex& index) const;
    /// The items of these rows, from the top of the outline down.
    QList<ScannedItem> itemsIn(const QItemSelection& selection) const;
    /// Takes them out of the analysis.
    void removeItems(const QList<ScannedItem>& items);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    DXDirectoryItem* folderAt(const QModelIndex& index) const;

    const AnalysisPtr m_analysis;
};
