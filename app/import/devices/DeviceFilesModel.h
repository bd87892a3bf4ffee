#pragma once

#include "app/import/devices/DeviceFacts.h"
#include "app/import/views/LazyCache.h"

#include <QAbstractTableModel>

/// A device's files: the first column serves a `FileGrid`, and all of them a table. Thumbnails and facts are read only
/// for the cells that are shown.
class DeviceFilesModel : public QAbstractTableModel {
public:
    enum Column {
        Name,
        FileSize,
        PixelSize,
        Duration,
        Model,
        Aperture,
        Shutter,
        Iso,
        FocalLength,
        Focal35,
        LensModel,
        Date,
        ColumnCount
    };

    /// `repaint` is called when a thumbnail or a file's facts have arrived.
    DeviceFilesModel(std::function<void()> repaint, QObject* parent);

    /// Empties the list, and forgets what was read.
    void setDevice(const devices::DevicePtr& device);
    /// Drops the files that have gone and appends the new ones, so that the selection stays.
    void setMediaFiles(const QList<devices::File>& files);
    const QList<devices::File>& mediaFiles() const { return m_files; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation, int role) const override;

private:
    QString text(const devices::File& file, int column) const;
    QImage thumbnail(const devices::File& file) const;

    const std::function<void()> m_repaint;
    devices::DevicePtr m_device;
    QList<devices::File> m_files;
    std::unique_ptr<LazyCache<QImage>> m_thumbnails;
    std::unique_ptr<LazyCache<DeviceFacts>> m_facts;
};
