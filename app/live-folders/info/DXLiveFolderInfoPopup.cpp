/*
 * Builds the popover that shows a live folder's facts, audio role and notification setting, and
 * saves what the user changes there. The constructor adds the sections in order, and each section
 * connects its own controls. Changes of role run as tasks, after which the controls are set again
 * from the folder, so they show what was really saved. Notification changes go straight to the
 * shared service. The controls' handlers listen to signals that Qt sends for user actions only, so
 * code may set a control without starting its action.
 */
#include "app/live-folders/info/DXLiveFolderInfoPopup.h"

#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXNotificationService.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/ContentActions.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Texts.h"

using namespace client;

namespace livefolders {

namespace {

constexpr int kWidth = 400;

// The text keys for a count, by its size: 0 or less takes `none`, 1 takes `one`, and 5 takes
// `several` with "5" filled in.
struct CountKeys {
    const char* none;
    const char* one;
    const char* several;

    QString text(qint64 count) const
    {
        return LocalizedString(count <= 0 ? none : count == 1 ? one : several, decimalString(count));
    }
};

constexpr CountKeys kMediaCount{"livefolder.getinfo.mediacount.noitems", "livefolder.getinfo.mediacount.oneitem",
                                "livefolder.getinfo.mediacount.multiitem"};
constexpr CountKeys kSubFolderCount{"livefolder.getinfo.subfoldercount.noitems",
                                    "livefolder.getinfo.subfoldercount.oneitem",
                                    "livefolder.getinfo.subfoldercount.multiitem"};

} // namespace

void DXLiveFolderInfoPopup::popOverWithRelativeView(const LiveFolderPtr& liveFolder, QWidget* view, const QRect& row)
{
    auto* popover = new DXSlatePopover(new DXLiveFolderInfoPopup(liveFolder), view);
    popover->setPosition(DXSlatePopover::Position::Right);
    popover->setClosesWhenApplicationBecomesInactive(true);
    // Nothing here keeps the popover, so it has to delete itself. It does so from the event loop,
    // because the signal comes from the popover that is to go.
    connect(popover, &DXSlatePopover::popOverClosed, popover, &QObject::deleteLater);
    // Scrolling moves the row that the popover points at. With the popover as the observer, the
    // lambda's pointer is tied to the object it closes.
    sidebar::scrolled.observe(popover, [popover] { popover->closePopover(); });
    popover->displayPopoverWithView(view, row);
}

DXLiveFolderInfoPopup::DXLiveFolderInfoPopup(LiveFolderPtr liveFolder) : m_liveFolder(std::move(liveFolder))
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->addWidget(new DXSlateLabel(m_liveFolder->name(), look::Font::Title));
    auto* form = new Form;
    column->addLayout(form);
    addFacts(*form);
    // Without this section the role controls stay null. That holds because setupAudioRolePopupMenu
    // is reached only from here and from the controls and the observer set up here.
    if (content::roles.isProvided()) // the editor extension has none
        addAudioRoles(*form);
    addNotifications(*form);
}

void DXLiveFolderInfoPopup::addFacts(Form& form)
{
    form.addValue(LocalizedString("livefolder.info.kind"), LocalizedString("livefolder.info.kind.value"));
    form.addValue(LocalizedString("livefolder.info.path"), m_liveFolder->path())->setElideMode(Qt::ElideMiddle);
    form.addValue(LocalizedString("livefolder.info.id"), m_liveFolder->id());
    form.addValue(LocalizedString("livefolder.info.subfolders"), kSubFolderCount.text(m_liveFolder->descendantCount()));
    m_mediaCountField = form.addValue(LocalizedString("livefolder.info.media"));
    m_includeSubGroupCheckButton = form.addCheckBox(LocalizedString("livefolder.info.count.subfolders"), true);
    connect(m_includeSubGroupCheckButton, &QCheckBox::clicked, this, [this] { retrieveAssetCountOfLiveFolder(); });
    // Comes last because it writes to the count field and reads the check box, so both must exist.
    retrieveAssetCountOfLiveFolder();
}

void DXLiveFolderInfoPopup::addAudioRoles(Form& form)
{
    form.addSection(LocalizedString("livefolder.info.section.editor"));
    m_useFCPXAudioRolesCheckButton = form.addCheckBox(LocalizedString("livefolder.info.use.roles"));
    m_audioRolePopupButton = form.addChoice(LocalizedString("livefolder.info.role"), {});
    connect(m_useFCPXAudioRolesCheckButton, &QCheckBox::clicked, this,
            [this](bool use) { useFCPXAudioRolesAction(use); });
    connect(m_audioRolePopupButton, &QComboBox::activated, this, [this](int index) { audioroleAction(index); });
    NOTI_ROLES_UPDATED.observe(this, [this] { setupAudioRolePopupMenu(); });
    // The folder may hold a role that the list doesn't have yet. It is added before the menu is
    // filled, so that the menu can select it.
    if (!m_liveFolder->audioRoles().isEmpty())
        content::addRoleWithKeyPath(content::RoleKind::Audio, m_liveFolder->audioRoles());
    setupAudioRolePopupMenu();
}

void DXLiveFolderInfoPopup::addNotifications(Form& form)
{
    const DXNotificationService& service = DXNotificationService::sharedService();
    const bool isListed = service.isNotiLiveFolder(m_liveFolder);
    form.addSection(LocalizedString("livefolder.info.section.notifications"));
    m_notificationCheckButton = form.addCheckBox(LocalizedString("livefolder.info.notify"), isListed);
    // The recursive option is asked for only when the folder itself is listed; otherwise the box
    // starts empty.
    m_recursiveCheckButton = form.addCheckBox(LocalizedString("livefolder.info.notify.recursive"),
                                              isListed && service.recursiveOptionWithLiveFolder(m_liveFolder));
    connect(m_notificationCheckButton, &QCheckBox::clicked, this, [this] { notificationAction(); });
    connect(m_recursiveCheckButton, &QCheckBox::clicked, this, [this](bool recursive) {
        // Hearing of subfolders includes hearing of the folder itself. Setting the box in code
        // sends no click, so notificationAction runs once.
        if (recursive)
            m_notificationCheckButton->setChecked(true);
        notificationAction();
    });
}

void DXLiveFolderInfoPopup::retrieveAssetCountOfLiveFolder()
{
    m_mediaCountField->setText(LocalizedString("livefolder.info.count.calculating"));
    const bool recursive = m_includeSubGroupCheckButton->isChecked();
    // A top-level folder and a folder below one are searched by different kinds of category.
    const search::Kind kind = m_liveFolder->parent() ? search::Kind(search::SubCategory{m_liveFolder, recursive})
                                                     : search::Kind(search::RootCategory{m_liveFolder, recursive});
    // Only the total is used, so a page of one asset is enough. Each request takes the next number
    // from m_latestCount.
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        m_liveFolder->library(), {.kind = kind, .pageLimit = 1, .useTypeFilter = false}, this,
        [this, count = ++m_latestCount](const Result<DXSearchResponse>& page) {
            // A slow answer must not overwrite a newer one. If request 2 answers after request 3
            // was sent, 2 no longer equals the latest count and is dropped.
            if (count == m_latestCount)
                m_mediaCountField->setText(page ? kMediaCount.text(page->totalCount)
                                                : LocalizedString("livefolder.getinfo.mediacount.error"));
        });
}

// Rebuilds the menu and sets the role controls from the folder's state. It runs at the start, when
// the roles change and after each attempt to save, so a failed save puts the controls back.
void DXLiveFolderInfoPopup::setupAudioRolePopupMenu()
{
    QComboBox& menu = *m_audioRolePopupButton;
    menu.clear();
    for (const content::Role& role : content::roles(content::RoleKind::Audio)) {
        // The item's data is the role name that gets saved. A subrole's is "role.subrole", while
        // its text is merely indented.
        menu.addItem(role.displayName, role.name);
        for (const QString& subRole : role.subRoles)
            menu.addItem("    " + subRole, formatText("%@.%@", role.name, subRole));
    }
    if (commands::isBound(CommandId::EditRoles)) {
        menu.insertSeparator(menu.count());
        // This item carries no data, which is how audioroleAction tells it from a role.
        menu.addItem(LocalizedString("meta.roleeditor.menu"));
    }
    // A role that isn't in the menu gives -1, which leaves nothing selected.
    menu.setCurrentIndex(menu.findData(m_liveFolder->audioRoles()));

    // Only the computer that holds a library can change its live folders.
    const LibraryPtr library = m_liveFolder->library();
    // A library that is no longer there counts as not changeable.
    const bool isChangeable = library && library->isLocal();
    m_useFCPXAudioRolesCheckButton->setChecked(m_liveFolder->useFCPXAudioRoles());
    m_useFCPXAudioRolesCheckButton->setEnabled(isChangeable);
    menu.setEnabled(isChangeable && m_liveFolder->useFCPXAudioRoles());
}

void DXLiveFolderInfoPopup::audioroleAction(int index)
{
    const QString role = m_audioRolePopupButton->itemData(index).toString();
    if (role.isEmpty()) {
        // The click has made the edit item current, so the folder's role is selected again before
        // the editor opens.
        setupAudioRolePopupMenu();
        commands::run(CommandId::EditRoles);
    } else if (role != m_liveFolder->audioRoles()) {
        // Reached only for a role other than the present one, so choosing the same role again
        // neither asks nor saves. Trimming takes off a subrole's indent for the question.
        changeRoles(LocalizedString("sidebar.live.folder.fcpx.audio.role.apply.subfolders",
                                    m_audioRolePopupButton->itemText(index).trimmed()),
                    [folder = m_liveFolder, role](bool subApply) { return folder->changeAudioRole(role, subApply); });
    }
}

void DXLiveFolderInfoPopup::useFCPXAudioRolesAction(bool use)
{
    // The first audio role, or an empty name when there are none.
    const QString defaultRole = content::roles(content::RoleKind::Audio).value(0).name;
    changeRoles(LocalizedString(use ? "sidebar.live.folder.fcpx.audio.role.apply.subfolders.set"
                                    : "sidebar.live.folder.fcpx.audio.role.apply.subfolders.unset"),
                [folder = m_liveFolder, use, defaultRole](bool subApply) {
                    return folder->changeUseFCPXAudioRoles(use, subApply, defaultRole);
                });
}

void DXLiveFolderInfoPopup::changeRoles(const QString& question, std::function<Result<>(bool)> change)
{
    // The question may close the popover, so what follows it can't count on this object.
    const auto apply = [popup = QPointer(this), change = std::move(change)](bool subApply) {
        // The task has no context object, so its result is still handled when the popover is gone.
        // The change holds the folder itself and doesn't need the popup.
        dispatch::run(
            nullptr, [=] { return change(subApply); },
            [popup](const Result<>& saved) {
                if (!saved)
                    DXAlertBox::showError(LocalizedString("livefolder.message.cant.save"), saved.error());
                if (popup)
                    popup->setupAudioRolePopupMenu();
                else
                    NOTI_SIDEBAR_GET_INFO_ACTION.post();
            });
    };
    // Without subfolders there is nothing to ask, and the change applies to this folder.
    if (m_liveFolder->subFolders().isEmpty())
        return apply(false);
    // The answer decides only how far the change reaches: anything but OK still changes this
    // folder, leaving its subfolders alone.
    DXAlertBox::showOKCancelAlertBox({.message = question}, nullptr,
                                     [apply](AlertAnswer answer) { apply(answer.button == AlertButton::OK); });
}

// Brings the service in line with the two check boxes. Both click handlers end here, so the boxes
// must be set before the call.
void DXLiveFolderInfoPopup::notificationAction()
{
    DXNotificationService& service = DXNotificationService::sharedService();
    // Covered means that the folder has no entry of its own but lies within one that is listed.
    const bool isCovered = !service.isNotiLiveFolder(m_liveFolder) && service.isContainInNotiLiveFolder(m_liveFolder);
    if (m_notificationCheckButton->isChecked() && isCovered) {
        // Unchecking the box sends the call into the removal branch below, so no second entry is
        // made under the parent's.
        m_notificationCheckButton->setChecked(false);
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("livefolder.message.already.set.notify.in.parent"));
    }
    if (!m_notificationCheckButton->isChecked()) {
        m_recursiveCheckButton->setChecked(false);
        service.removeNotiLiveFolder(m_liveFolder);
    } else {
        for (const LiveFolderPtr& subFolder :
             m_recursiveCheckButton->isChecked() ? m_liveFolder->descendants() : QList<LiveFolderPtr>()) {
            // A recursive entry covers the descendants, so their own entries are removed before it
            // is added.
            if (service.isNotiLiveFolder(subFolder))
                service.removeNotiLiveFolder(subFolder);
        }
        service.addNotiLiveFolder(m_liveFolder, m_recursiveCheckButton->isChecked());
    }
    sidebar::sidebarUpdate();
}

} // namespace livefolders
