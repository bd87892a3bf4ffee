/*
 * Carries assets out of the program and into it. On the way out, the items become mime data and a
 * small picture for a copy-only drag. On the way in, a drop is judged by its format, then checked
 * against the open library, and ends as a file import or as FCPXML for the selected live folder.
 * Local paths win when the data holds both.
 */
#include "app/browser/views/DragAndDrop.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/views/AssetPainting.h"
#include "app/browser/views/ViewHooks.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXMultiThumbnailView.h"
#include "controls/DXSlateDragDropButton.h"
#include "platform/Texts.h"

namespace views {
namespace {

QPixmap dragPicture(const ThumbnailItemList& items, qreal pixelRatio)
{
    const QRect tile(0, 0, 128, 72);
    // The pixmap is allocated in device pixels and painted in logical ones: at a ratio of 2 it
    // holds 256 by 144 pixels, while the tile stays 128 by 72.
    QPixmap picture(tile.size() * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintTile(painter, tile, items.first()->image());
    painter.end();
    return items.size() > 1 ? DXMultiThumbnailView::imageWithCountBadge(picture, int(items.size()),
                                                                        DXMultiThumbnailView::BadgePlace::Corner)
                            : picture;
}

} // namespace

void dragItems(QWidget& source, const ThumbnailItemList& items)
{
    if (items.isEmpty())
        return;
    const bool withPreviewFiles = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    std::unique_ptr<QMimeData> data = dragData(DXSearchResult::assetsWithItems(items), withPreviewFiles);
    if (!data)
        return;
    auto* drag = new QDrag(&source);
    // The drag takes ownership of the mime data, so the unique pointer has to let go of it.
    drag->setMimeData(data.release());
    drag->setPixmap(dragPicture(items, source.devicePixelRatioF()));
    drag->setHotSpot({-12, -12}); // beside the pointer, so that it never hides the target
    // Only a copy is offered: a file manager that was allowed a move would carry the master out of the library.
    drag->exec(Qt::CopyAction);
}

bool acceptsDrop(const QMimeData& data)
{
    return !localPaths(&data).isEmpty() || (data.hasFormat(pasteboard::kFCPXML) && selectedLiveFolder());
}

bool checkCreatable()
{
    if (DXAppData::sharedData().isCreatableLibrary())
        return true;
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.upload.permission.deny"));
    return false;
}

void importDrop(const QMimeData& data)
{
    if (!checkCreatable())
        return;
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // The deferred import below holds its own copy of the paths, since the drop's data need not
    // outlive the drop.
    if (const QStringList paths = localPaths(&data); !paths.isEmpty()) {
        if (library->isNetwork() && library->projects().isEmpty())
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.remote.no.project"));
        // The other program waits until the drop has returned, so the sheet comes afterwards.
        dispatch::onMain([paths] { DXCorvixAction::importOptionActionWithURLs(paths, nullptr); });
    } else if (const client::LiveFolderPtr folder = selectedLiveFolder()) {
        dropFCPXML(data, folder);
    }
}

} // namespace views
