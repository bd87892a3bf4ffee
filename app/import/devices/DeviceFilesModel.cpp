/*
 * Lists a device's media files for a grid and a table, and fills in pictures and facts as cells
 * are asked for. setDevice has to come before setMediaFiles, because it makes the two caches that
 * the cells read from. setMediaFiles changes only the rows that differ. A cell whose value isn't
 * cached yet shows a blank or an icon, and the repaint callback brings the views back for it once
 * it has arrived.
 */
#include "app/import/devices/DeviceFilesModel.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/import/views/FileGrid.h"
#include "controls/Figures.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr qsizetype kKeptFacts = 20000;

/// A file that is rewritten under its name is another file.
QString versionOf(const devices::File& file)
{
    // A file that grows from 100 to 120 bytes under the same key gets a new version, so its old
    // row goes, a new one is appended, and the caches read it afresh.
    return file.key() + u':' + QString::number(file.size);
}

QSet<QString> versionsOf(const QList<devices::File>& files)
{
    QSet<QString> versions;
    for (const devices::File& file : files)
        versions << versionOf(file);
    return versions;
}

QString numberText(const QString& format, double value)
{
    return value > 0 ? formatText(format, value) : QString();
}

QString iconNameOf(const devices::File& file)
{
    return DXAssetUtil::typeIconFromAssetType(filetypes::typeOfPath(file.name));
}

} // namespace

DeviceFilesModel::DeviceFilesModel(std::function<void()> repaint, QObject* parent)
    : QAbstractTableModel(parent), m_repaint(std::move(repaint))
{}

void DeviceFilesModel::setDevice(const devices::DevicePtr& device)
{
    beginResetModel();
    m_device = device;
    m_files.clear();
    // versionOf adds nothing about the device to a file's key, so the caches are replaced together
    // with the device. Otherwise an equal key could bring up a picture from the former one.
    m_thumbnails = std::make_unique<LazyCache<QImage>>(kKeptThumbnails, m_repaint);
    m_facts = std::make_unique<LazyCache<DeviceFacts>>(kKeptFacts, m_repaint);
    endResetModel();
}

void DeviceFilesModel::setMediaFiles(const QList<devices::File>& files)
{
    const QSet<QString> present = versionsOf(files);
    // Goes backwards and removes each run of vanished rows in one step, so that the rows still to
    // be checked keep their numbers. With rows A, B, C, D and only A and D present, D is passed
    // over; at row 2 `first` falls to 1, and rows 1 to 2 go. `last` then becomes 1, and the loop
    // goes on with row 0.
    for (int last = rowCount() - 1; last >= 0; --last) {
        int first = last + 1;
        while (first > 0 && !present.contains(versionOf(m_files[first - 1])))
            --first;
        if (first > last)
            continue;
        beginRemoveRows({}, first, last);
        m_files.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    const QSet<QString> listed = versionsOf(m_files);
    QList<devices::File> added = files;
    added.removeIf([&](const devices::File& file) { return listed.contains(versionOf(file)); });
    // beginInsertRows needs a range of at least one row, so nothing new means no call. With 3 rows
    // and 2 new files, the range is 3 to 4.
    if (added.isEmpty())
        return;
    beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(added.size()) - 1);
    m_files += added;
    endInsertRows();
}

int DeviceFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

QVariant DeviceFilesModel::data(const QModelIndex& index, int role) const
{
    const devices::File& file = m_files[index.row()];
    if (role == Qt::DisplayRole)
        return text(file, index.column());
    // Pictures, icons and subtitles belong to the first column; the others have nothing but their
    // text.
    if (index.column() != Name)
        return {};
    switch (role) {
    case FileGrid::SubtitleRole:
        return iOSStringFromDate(file.created);
    case FileGrid::IconNameRole:
        return iconNameOf(file);
    case FileGrid::PictureRole:
        return thumbnail(file);
    // The type's icon stands in until the thumbnail arrives, and for good when the file has none.
    case Qt::DecorationRole: {
        const QImage picture = thumbnail(file);
        return picture.isNull() ? look::icon(iconNameOf(file), look::colors().disabledText)
                                : QIcon(QPixmap::fromImage(picture));
    }
    default:
        return {};
    }
}

QImage DeviceFilesModel::thumbnail(const devices::File& file) const
{
    // The bound call holds its own copies of the device pointer and the file, so a read under way
    // doesn't depend on the model's rows, which may change meanwhile.
    return m_thumbnails->find(versionOf(file), std::bind_front(thumbnailOf, m_device, file)).value_or(QImage());
}

QString DeviceFilesModel::text(const devices::File& file, int column) const
{
    if (column == Name)
        return file.name;
    if (column == FileSize)
        return fileSizeString(file.size);

    // Name and size came with the listing and have returned above without touching the device. The
    // remaining columns share one record, so the first of them to be shown reads the facts for
    // all.
    const DeviceFacts facts =
        m_facts->find(versionOf(file), std::bind_front(DeviceFacts::of, m_device, file)).value_or(DeviceFacts());
    switch (column) {
    case PixelSize:
        return facts.pixelSizeText();
    case Duration:
        return facts.durationText();
    case Model:
        return facts.model;
    case Aperture:
        return numberText("f/%2.1f", facts.aperture);
    case Shutter:
        return facts.shutterText();
    case Iso:
        return facts.iso.isEmpty() ? QString() : formatText("ISO %@", facts.iso);
    case FocalLength:
        return numberText("%2.1f mm", facts.focalLength);
    case Focal35:
        return numberText("%2.1f mm", facts.focalLengthIn35mm);
    case LensModel:
        return facts.lensModel;
    // Date is the one column left here.
    default:
        return facts.dateTaken;
    }
}

QVariant DeviceFilesModel::headerData(int section, Qt::Orientation, int role) const
{
    // Looked up by section, so the order must stay that of the Column enum, and a new column needs
    // its identifier at the same position.
    static const QStringList identifiers{"name",    "filesize", "pixelsize",   "duration", "model",     "aperture",
                                         "shutter", "iso",      "focallength", "focal35",  "lensmodel", "date"};
    return role == Qt::DisplayRole ? LocalizedString("ios.column." + identifiers.value(section)) : QVariant();
}
