/*
 * Shows files as a grid of pictures with two lines of text under each. The model hands out a
 * title, subtitle, icon name and picture by role, and the delegate paints a cell from those roles
 * alone. Pictures are looked up by path in a cache when a cell is painted, and the cache gets a
 * callback that repaints the viewport. Zoom works through the view's icon size: the delegate
 * receives it as the decoration size and derives the cell size from it.
 */
#include "app/import/views/FileGrid.h"

#include "app/Utils/DXAssetUtil.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace {

constexpr double kInitialZoom = 0.25;
constexpr int kZoomSteps = 100;
constexpr int kNarrowestPicture = 96;
constexpr int kWidestPicture = 280;
constexpr int kCellPadding = 8;

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height holds the picture, two text lines, the padding and a gap of 4 that paint()
        // leaves above the text. A picture of 142 by 106 gives a cell 158 wide and 126 high plus
        // two font heights. Change this together with paint().
        return option.decorationSize + QSize(2 * kCellPadding, 2 * kCellPadding + 2 * option.fontMetrics.height() + 4);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const look::Colors& colors = look::colors();
        const bool isSelected = option.state & QStyle::State_Selected;
        painter->save();
        if (isSelected)
            look::paintRounded(*painter, option.rect.adjusted(2, 2, -2, -2), colors.selection);

        const QRect well(option.rect.topLeft() + QPoint(kCellPadding, kCellPadding), option.decorationSize);
        paintPicture(*painter, well, index);

        // QRect::bottom() is the last row inside the rectangle, so adding 5 leaves the 4 pixels
        // that sizeHint() counted.
        QRect line(well.x(), well.bottom() + 5, well.width(), option.fontMetrics.height());
        paintText(*painter, line, index.data().toString(), isSelected ? colors.brightText : colors.text);
        line.translate(0, line.height());
        paintText(*painter, line, index.data(FileGrid::SubtitleRole).toString(),
                  isSelected ? colors.text : colors.secondaryText);
        painter->restore();
    }

private:
    static void paintPicture(QPainter& painter, const QRect& well, const QModelIndex& index)
    {
        const auto picture = index.data(FileGrid::PictureRole).value<QImage>();
        const int iconSide = well.height() * 2 / 5;
        // Bounding the well by the picture's own size keeps small pictures from being enlarged. In
        // a well of 142 by 106, a 64 by 64 picture stays as it is, while one of 1000 by 500
        // shrinks to 142 by 71.
        const QSize size = picture.isNull()
                               ? QSize(iconSide, iconSide)
                               : picture.size().scaled(well.size().boundedTo(picture.size()), Qt::KeepAspectRatio);
        const QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, well);
        if (picture.isNull()) {
            look::paintRounded(painter, well, look::colors().panel);
            look::paintIcon(painter, place, index.data(FileGrid::IconNameRole).toString(), look::colors().disabledText);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(place, picture);
        }
    }

    static void paintText(QPainter& painter, const QRect& line, const QString& text, const QColor& color)
    {
        // The font has to be set before the painter's metrics are read, or the text would be
        // elided to the width of another font. Eliding in the middle keeps the start of a name and
        // its extension.
        painter.setFont(look::font(look::Font::Small));
        painter.setPen(color);
        painter.drawText(line, Qt::AlignCenter, painter.fontMetrics().elidedText(text, Qt::ElideMiddle, line.width()));
    }
};

QLabel* zoomIcon(int side)
{
    auto* label = new QLabel;
    label->setPixmap(look::icon("image", look::colors().secondaryText).pixmap(side));
    return label;
}

} // namespace

QImage thumbnailOfFile(const QString& path)
{
    // Folders and missing paths end here with a null picture.
    if (!files::isFile(path))
        return {};
    QImage picture = thumbnails::thumbnailWithPath(path);
    // Only a video without a thumbnail gets this second attempt, which has a frame written to a
    // temporary JPEG and loads it. The new UUID keeps simultaneous calls from sharing a file, and
    // the frame is discarded whether or not writing it succeeded.
    if (picture.isNull() && filetypes::typeOfPath(path) == MediaType::Video) {
        const QString frame = paths::join(folders::temporary(), newUUID() + ".jpg");
        if (thumbnails::ffMpegWriteThumbImageWithFrom(path, frame, 0))
            picture.load(frame);
        files::discard(frame);
    }
    return picture;
}

FileGrid::FileGrid(QWidget* parent) : QListView(parent)
{
    setFlow(LeftToRight);
    setWrapping(true);
    setResizeMode(Adjust);
    // Lets the view measure one cell for all of them, which holds because sizeHint() ignores the
    // index. A height that depended on the file would break the layout.
    setUniformItemSizes(true);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setSelectionRectVisible(true);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setFrameShape(NoFrame);
    setSpacing(2);
    // A view does not own its delegate, so the grid is made its parent.
    setItemDelegate(new CellDelegate(this));
    QPalette colors = palette();
    colors.setColor(QPalette::Base, look::colors().content);
    setPalette(colors);
    setZoom(kInitialZoom);
}

void FileGrid::setZoom(double zoom)
{
    m_zoom = zoom;
    // Zoom 0 gives pictures 96 wide, 1 gives 280, and the initial 0.25 gives 142. The height is
    // three quarters of that in whole pixels, so 142 becomes 106.
    const int width = qRound(std::lerp(kNarrowestPicture, kWidestPicture, zoom));
    setIconSize({width, width * 3 / 4});
    emit zoomChanged();
}

QWidget* FileGrid::makeZoomControl()
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setAccessibleName(LocalizedString("import.confirm.zoom"));
    slider->setToolTip(slider->accessibleName());
    slider->setRange(0, kZoomSteps);
    // Set before the signal is connected, so building the control does not itself change the zoom.
    slider->setValue(qRound(m_zoom * kZoomSteps));
    slider->setFixedWidth(kZoomSteps);
    connect(slider, &QSlider::valueChanged, this, [this](int step) { setZoom(double(step) / kZoomSteps); });

    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins({});
    row->addWidget(zoomIcon(look::kIconSize * 2 / 3));
    row->addWidget(slider);
    row->addWidget(zoomIcon(look::kIconSize));
    return control;
}

QList<int> FileGrid::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    // Selection ranges come in no particular order, and std::unique drops only neighbouring
    // duplicates, so sorting must come first. Ranges 5 to 6 and 1 to 2 give 1, 2, 5, 6.
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

FileGridModel::FileGridModel(FileGrid* grid)
    : QAbstractListModel(grid), m_grid(grid), m_thumbnails(kKeptThumbnails, [grid] { grid->viewport()->update(); })
{
    grid->setModel(this);
}

void FileGridModel::setFileItems(const FileItemList& files)
{
    // Clearing first lets listeners hear of the change while the old rows still match m_files. The
    // model reset would drop the selection without a signal.
    m_grid->clearSelection();
    beginResetModel();
    m_files = files;
    endResetModel();
}

QList<ScannedItem> FileGridModel::selectedItems() const
{
    QList<ScannedItem> items;
    for (const int row : m_grid->selectedRowNumbers())
        items << m_files[row];
    return items;
}

int FileGridModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which is a file, has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

QVariant FileGridModel::data(const QModelIndex& index, int role) const
{
    const DXFileItem& file = *m_files[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return paths::fileName(file.path);
    case FileGrid::SubtitleRole:
        return file.extension;
    case FileGrid::IconNameRole:
        return DXAssetUtil::typeIconFromAssetType(file.assetType);
    case FileGrid::PictureRole:
        // The path is bound by value, so the loader does not depend on the file item. As long as
        // the cache has nothing to return, the role yields a null image and the delegate paints
        // the icon.
        return m_thumbnails.find(file.path, std::bind_front(thumbnailOfFile, file.path)).value_or(QImage());
    default:
        return {};
    }
}
