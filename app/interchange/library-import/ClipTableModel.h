#pragma once

#include "app/interchange/formats/DXFCPXAnalyzer.h"

#include <QAbstractTableModel>

namespace interchange {

/// Some of an analysis's clips, one to a row.
class ClipTableModel : public QAbstractTableModel {
public:
    /// The name comes with the icon of the clip's type.
    enum Column { Name, Extension, FileSize, CreateDate, Online, Multicam, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setClips(const QList<DXFCPXAssetItem>& clips);
    void showOnly(const ClipIndexes& rows);
    const DXFCPXAssetItem& clipAt(int row) const { return m_clips[m_rows[row]]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<DXFCPXAssetItem> m_clips;
    ClipIndexes m_rows;
};

} // namespace interchange
