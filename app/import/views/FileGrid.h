#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "app/import/views/LazyCache.h"

#include <QAbstractListModel>
#include <QListView>

class QSlider;

/// How many thumbnails a view keeps: more than fit on a screen.
inline constexpr qsizetype kKeptThumbnails = 600;

/// A file's thumbnail; null when it has none. Reads the disk.
QImage thumbnailOfFile(const QString& path);

/// Files as thumbnails, each over its title and subtitle.
class FileGrid : public QListView {
    Q_OBJECT

public:
    enum Role {
        SubtitleRole = Qt::UserRole,
        PictureRole,  ///< A `QImage`, null while there is none.
        IconNameRole, ///< What stands in for the picture.
    };

    explicit FileGrid(QWidget* parent = nullptr);

    /// From 0 to 1.
    double zoom() const { return m_zoom; }
    /// A slider that sets the zoom, between its two icons.
    QWidget* makeZoomControl();
    /// Ascending.
    QList<int> selectedRowNumbers() const;

signals:
    void zoomChanged();

private:
    void setZoom(double zoom);

    double m_zoom = 0;
};

/// Scanned files, for a `FileGrid`.
class FileGridModel : public QAbstractListModel {
public:
    explicit FileGridModel(FileGrid* grid);

    void setFileItems(const FileItemList& files);
    QList<ScannedItem> selectedItems() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    FileGrid* m_grid;
    FileItemList m_files;
    mutable LazyCache<QImage> m_thumbnails;
};
