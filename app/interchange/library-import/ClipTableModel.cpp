/*
 * Serves a table of clips to Qt views, reading each row through a list of indexes into the full
 * clip list. Loading new clips leaves the table empty; a later call to showOnly picks the rows, so
 * a change of rows copies no clips. Text, icon and colour are worked out from the clip on each
 * request, and nothing is cached.
 */
#include "app/interchange/library-import/ClipTableModel.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "controls/Figures.h"
#include "controls/Look.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace interchange {
namespace {

QString textOf(const DXFCPXAssetItem& clip, int column)
{
    switch (column) {
    case ClipTableModel::Name:
        return clip.name;
    case ClipTableModel::Extension:
        return paths::extension(clip.path).toUpper();
    case ClipTableModel::FileSize:
        // An offline clip gets an empty cell instead of a size.
        return clip.isOnline ? fileSizeString(clip.fileSize) : QString();
    case ClipTableModel::CreateDate:
        return mediumStringFromDate(clip.createDate);
    case ClipTableModel::Online:
        return clip.isOnline ? "Online" : "Offline";
    default:
        return clip.multicamName;
    }
}

} // namespace

void ClipTableModel::setClips(const QList<DXFCPXAssetItem>& clips)
{
    // The old rows go first, as they index the old clips: kept beside a new list of 5 clips, an
    // old index of 7 would reach past its end.
    showOnly({});
    m_clips = clips;
}

void ClipTableModel::showOnly(const ClipIndexes& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QVariant ClipTableModel::data(const QModelIndex& index, int role) const
{
    const DXFCPXAssetItem& clip = clipAt(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return textOf(clip, column);
    if (role == Qt::DecorationRole && column == Name)
        return look::icon(DXAssetUtil::typeIconFromAssetType(clip.assetType));
    if (role == Qt::DecorationRole && column == Online) {
        return clip.isOnline ? look::icon("check-circle-fill", look::colors().success)
                             : look::icon("exclamation-circle-fill", look::colors().danger);
    }
    if (role == Qt::ForegroundRole && column == Online && !clip.isOnline)
        return look::colors().danger;
    return {};
}

QVariant ClipTableModel::headerData(int section, Qt::Orientation, int role) const
{
    // The titles stand in the order of Column, since the section number picks them directly; a new
    // column needs its title at the same place.
    static constexpr std::array<const char*, ColumnCount> kTitles{
        "fcpxlibrary.column.name",       "fcpxlibrary.column.extension", "fcpxlibrary.column.filesize",
        "fcpxlibrary.column.createdate", "fcpxlibrary.column.online",    "fcpxlibrary.column.multicam"};
    return role == Qt::DisplayRole ? LocalizedString(kTitles[section]) : QVariant();
}

} // namespace interchange
