/*
 * Shows where the master file of the selected asset is, and lets the user reveal it or link it
 * anew. Each look reads the disk on a background queue, and its answer sets light, text and
 * buttons unless a later look has begun. A new selection, a volume coming or going, a granted
 * permission, a return to the application or a check by the browser starts a look. For a single
 * asset the finding is passed on to the browser, and in an editable library the catalog's record
 * is mended after the look.
 */
#include "app/metadata/basic/MasterStatusView.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/metadata/basic/StatusRow.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/import/AssetRelink.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/VolumeWatcher.h"
#include "platform/desktop/Desktop.h"

using namespace client;

namespace {

constexpr int kPopoverWidth = 340;

/// Waits. Gives what to tell the user; empty when all went well.
QString relink(const LibraryPtr& library, const AssetPtr& asset, const QString& path)
{
    std::optional<Error> failure;
    AssetRelink(library).relinkAssets({{asset}, path, [&](const RelinkProgress& step) { failure = step.error; }, {}});
    if (!failure)
        return {};
    // A link that already leads to the chosen path means that the disk part worked and the catalog
    // was not updated, so the user is told that instead. A link that can't be read counts as empty
    // and gives the other message.
    const bool isLinked = files::linkTarget(asset->managedMasterPath()).valueOr({}) == path;
    return LocalizedString(isLinked ? "item.relink.cant.update.asset.error" : "item.relink.cant.relink.path.error",
                           *failure);
}

void relinkAsset(const ThumbnailItemPtr& item, const QString& path)
{
    // The library is taken before the work starts, so a switch to another one meanwhile doesn't
    // redirect the relink. The answer is tied to no widget, as the item has to be marked even if
    // the view has gone.
    dispatch::run(
        nullptr,
        [library = DXAppData::sharedData().currentLibrary(), asset = item->asset(), path] {
            return relink(library, asset, path);
        },
        [item](const QString& problem) {
            if (!problem.isEmpty())
                return DXAlertBox::showOKAlertBoxWithMessage(problem);
            presentation::setOnline(item->asset(), true);
            DXSearchResult::updateItems({item});
        });
}

/// The browser shows what the check of the masters found: what the inspector has just seen is that check's latest.
void shareFinding(const ThumbnailItemPtr& item, const MasterStatus& status)
{
    using presentation::Online;
    // An unchanged finding must stop here: the post below makes MasterStatusView look again, and
    // that look ends in this function. With the item marked No and the file found, the first pass
    // marks it Yes and posts; the second finds Yes and returns.
    if (!status.isOnline || presentation::online(item->asset()) == (*status.isOnline ? Online::Yes : Online::No))
        return;
    presentation::setOnline(item->asset(), *status.isOnline);
    NOTI_SEARCH_ITEM_ONLINE_CHECKED.post(item);
}

/// Calls `found` with the folder that holds the path, or with nothing when that is gone too.
void findEnclosingFolder(const QString& path, const QObject* context, std::function<void(QString)> found)
{
    dispatch::run(
        context, [folder = paths::parent(path)] { return files::isFolder(folder) ? folder : QString(); },
        std::move(found));
}

} // namespace

MasterStatusView::MasterStatusView()
    : m_row(new StatusRow), m_location(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_revealButton(m_row->addButton("folder2-open", LocalizedString("inspector.reveal"))),
      m_relinkButton(m_row->addButton("link-45deg", LocalizedString("inspector.relink")))
{
    m_location->setElideMode(Qt::ElideMiddle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_row);
    column->addWidget(m_location);

    // The label's text serves as the path, so a status with canReveal must have a real path as its
    // location, not words.
    connect(m_revealButton, &QAbstractButton::clicked, this, [this] { DXFinderMenu::reveal(m_location->text()); });
    connect(m_relinkButton, &QAbstractButton::clicked, this, &MasterStatusView::relinkToolAction);

    const auto lookAgain = [this] { updateOriginalPathInfo(); };
    auto* volumes = new VolumeWatcher(this);
    volumes->mounted.observe(this, lookAgain);
    volumes->unmounted.observe(this, lookAgain);
    NOTI_ROOT_PERMISSION_ALLOWED.observe(this, lookAgain);
    // The user may have put the file back meanwhile, in another program.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [lookAgain](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            lookAgain();
    });
    // A page fetched again holds new items of the same assets, which the check marks.
    NOTI_SEARCH_ITEM_ONLINE_CHECKED.observe(this, [this](const ThumbnailItemPtr& item) {
        if (m_items.size() != 1 || m_items.first()->asset()->id() != item->asset()->id())
            return;
        m_items = {item};
        updateOriginalPathInfo();
    });
}

void MasterStatusView::setItems(const ThumbnailItemList& items)
{
    // m_items is already the new list when showStatus reads it. For an unchanged list the old
    // status stays up until the new answer comes, rather than going blank in between.
    if (std::exchange(m_items, items) != items)
        showStatus({});
    updateOriginalPathInfo();
}

void MasterStatusView::updateOriginalPathInfo()
{
    m_looks.clear();
    // The count rises even for an empty selection, so that a late answer can't fill the cleared
    // view. If look 4 starts while look 3 is still reading the disk, the answer of 3 finds a count
    // of 4 and is dropped.
    const auto show = [this, look = ++m_lookCount](const MasterStatus& status) {
        if (look == m_lookCount)
            showStatus(status);
    };
    const AssetList assets = DXSearchResult::assetsWithItems(m_items);
    if (assets.size() > 1)
        m_looks.run(
            this, [assets] { return commonMasterStatus(assets); }, show);
    if (assets.size() != 1)
        return;

    const DXAppData& data = DXAppData::sharedData();
    const AssetPtr& asset = assets.first();
    m_looks.run(
        this,
        [asset, downloaded = content::downloadedMediaPath(asset), isLocal = data.isLocalLibrary()] {
            return masterStatus(asset, downloaded, isLocal);
        },
        [show, item = m_items.first()](const MasterStatus& status) {
            // An overtaken answer isn't shown, but its finding is still shared, since it is about
            // this item and not about the selection.
            show(status);
            shareFinding(item, status);
        });
    if (data.isEditableLibrary()) {
        m_looks.run(
            this, [library = data.currentLibrary(), asset] { mendRecord(library, asset); },
            [this] { emit recordMended(); });
    }
}

void MasterStatusView::showStatus(const MasterStatus& status)
{
    m_row->setStatus(status.light, status.title);
    // The row also holds the buttons, so several assets need it only when their common path can be
    // revealed. One asset keeps it even before the first answer.
    m_row->setVisible(m_items.size() == 1 || status.canReveal);
    // A path may lose its middle, which its tool tip still holds; words wrap, as they would lose their sense.
    const bool holdsPath = status.location.contains('/');
    m_location->setWordWrap(!holdsPath);
    m_location->setText(status.location);
    m_revealButton->setVisible(status.canReveal);
    m_relinkButton->setVisible(status.canRelink);
}

void MasterStatusView::relinkToolAction()
{
    // Only masterStatus sets canRelink, and it is asked about a single asset, so the button is
    // hidden when there is no first item. The pointer is copied, as the selection may change while
    // the popover or the file chooser is open.
    const ThumbnailItemPtr item = m_items.first();
    const AssetPtr& asset = item->asset();
    const bool isReference = asset->importType() == ImportType::Reference;
    // A referenced asset is linked to a file that the user picks. Any other is expected at its
    // managed path, and the popover only reveals the folder the file belongs in; coming back to
    // the application then starts a new look.
    const QString path = isReference ? asset->importFromPath() : asset->managedMasterPath();

    auto* content = new QWidget;
    content->setFixedWidth(kPopoverWidth);
    auto* pathField = new DXSlateLabel(path);
    pathField->setElideMode(Qt::ElideMiddle);
    auto* button =
        new QPushButton(LocalizedString(isReference ? "item.relink.choose" : "item.relink.reveal.enclosing"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing);
    column->addWidget(DXSlateLabel::hint(LocalizedString("item.relink.expected")));
    column->addWidget(pathField);
    column->addWidget(button, 0, Qt::AlignRight);
    button->setVisible(!isReference || !asset->isLiveFolder()); // A live folder finds its moved files by itself.

    DXSlatePopover* popover = DXSlatePopover::showOnce(content, m_relinkButton);
    connect(button, &QPushButton::clicked, this, [=, this] {
        findEnclosingFolder(path, this, [=, this](const QString& folder) {
            if (isReference)
                relinkAction(item, folder);
            else if (!folder.isEmpty())
                DXFinderMenu::reveal(folder);
        });
        popover->closePopover();
    });
}

void MasterStatusView::relinkAction(const ThumbnailItemPtr& item, const QString& startFolder)
{
    const QString recorded = item->asset()->importFromPath();
    FileRequest request{.title = LocalizedString("item.relink.openpanel.title"),
                        .prompt = LocalizedString("item.relink.openpanel.prompt"),
                        .startPath = startFolder};
    if (const QString extension = paths::extension(recorded); !extension.isEmpty())
        request.extensions << extension;

    chooseFiles(request, this, [this, item, recorded](const QStringList& chosen) {
        const QString path = chosen.first();
        // With /A/clip.mov recorded, /B/clip.mov is linked at once and /B/clip2.mov only after a
        // question. Without a recorded path there is no name to compare, so nothing is asked.
        if (recorded.isEmpty() || paths::fileName(recorded) == paths::fileName(path))
            return relinkAsset(item, path);
        DXAlertBox::confirm(LocalizedString("item.relink.selectedfile.not.equal", recorded, path), this,
                            [item, path] { relinkAsset(item, path); });
    });
}
