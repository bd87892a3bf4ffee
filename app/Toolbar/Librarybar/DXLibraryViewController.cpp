/*
 * Notifications drive the bar: their handlers lead to setState, which dresses the controls for one
 * of three states. Work that starts puts the bar in Busy; work that ends shows a passing message
 * through showBriefly, and a timer then goes back to the current library. Clicks and menu commands
 * take another path and open or close one of two popovers, whose list passes its requests to the
 * switcher; the switcher answers through the same notifications. Changes that arrive while the bar
 * is busy go through refresh, which lets the message stand.
 */
#include "app/Toolbar/Librarybar/DXLibraryViewController.h"

#include "app/Toolbar/Librarybar/InlineField.h"
#include "app/Toolbar/Librarybar/LibrarySwitcher.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Libraries/LibraryEdits.h"
#include "app/Window/Libraries/LibraryInfoView.h"
#include "app/Window/Libraries/LibraryListView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

using namespace client;

namespace {

constexpr int kHeight = 36;
constexpr auto kConnectedNotice = 500ms;
constexpr auto kSyncNotice = 2s;

LibraryPtr currentLibrary()
{
    return DXAppData::sharedData().currentLibrary();
}

bool hasLibraries()
{
    return !DXAppData::sharedData().libraries().isEmpty();
}

} // namespace

// The controls are made without a parent and are adopted when their layouts are joined to this
// widget. The switcher is in no layout, so it takes the bar as its parent here.
DXLibraryViewController::DXLibraryViewController()
    : m_icon(new DXSlateRokButton({}, LocalizedString("librarybar.info"))),
      m_title(new InlineField(look::Font::Strong, look::colors().text)),
      m_description(new InlineField(look::Font::Small, look::colors().secondaryText)),
      m_notice(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Danger)), m_spinner(new DXSlateIndicator),
      m_selectButton(new DXSlateRokButton("chevron-expand", LocalizedString("librarybar.select"))),
      m_switcher(new LibrarySwitcher(this))
{
    setFixedHeight(kHeight);
    m_icon->setIconSize({18, 18});
    m_title->setAccessibleName(LocalizedString("librarybar.title"));
    m_description->setAccessibleName(LocalizedString("librarybar.description"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // The stretches centre the lines. Description and notice can share the place under the title
    // because setState shows at most one of them.
    texts->addStretch();
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    texts->addWidget(m_notice);
    texts->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(2);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_spinner);
    row->addWidget(m_selectButton);

    connect(m_icon, &QAbstractButton::clicked, this, &DXLibraryViewController::popOverCurrentLibraryInfoAction);
    connect(m_selectButton, &QAbstractButton::clicked, this, &DXLibraryViewController::popOverSelectLibraryAction);
    // The title emits clicked while it is read-only, so it then acts as a second select button.
    // While the bar is busy that button is disabled, and click() does nothing.
    connect(m_title, &InlineField::clicked, m_selectButton, &QAbstractButton::click);
    // A refused name would stay in the field as typed, so refresh puts the stored one back. The
    // field has dropped its modified mark before it commits, and present() therefore accepts the
    // text.
    connect(m_title, &InlineField::committed, this, [this](const QString& name) {
        if (!currentLibrary() || !renameLibrary(currentLibrary(), name))
            refresh();
    });
    connect(m_description, &InlineField::committed, this, [](const QString& description) {
        // Against the stored description, not the shown one: an empty one shows a default that can be kept.
        if (const LibraryPtr library = currentLibrary(); library && description != library->desc())
            editLibrary(library, {.desc = description});
    });

    setState(State::NoLibrary, nullptr);
    followNotifications();
    bindCommands();
}

void DXLibraryViewController::followNotifications()
{
    NOTI_LIBRARY_CONNECTING.observe(this, [this](const LibraryPtr& library) {
        if (library)
            setState(State::Busy, library, LocalizedString("librarybar.connect.to", library->name()));
    });
    NOTI_LIBRARY_SYNCING.observe(this, [this](const LibraryPtr& library) {
        if (library)
            setState(State::Busy, library, LocalizedString("librarybar.syncing", library->name()));
    });
    NOTI_LIBRARY_CONNECTED.observe(this, [this](const LibraryPtr& library) {
        if (library)
            showBriefly(LocalizedString("librarybar.connected.to", library->name()), kConnectedNotice);
    });
    NOTI_LIBRARY_SYNC_COMPLETED.observe(
        this, [this] { showBriefly(LocalizedString("librarybar.sync.completed"), kSyncNotice); });
    NOTI_LIBRARY_SYNC_FAILED.observe(this,
                                     [this] { showBriefly(LocalizedString("librarybar.sync.failed"), kSyncNotice); });
    NOTI_LIBRARY_NO_SELECTION.observe(this, [this] { setState(State::NoLibrary, nullptr); });
    // Said once, and for as long as it lasts: a backup every few hours would otherwise fail unheard.
    NOTI_LIBRARY_BACKUP_WRITTEN.observe(this, [this](const QString& dbName, bool isWritten) {
        // True when the set is about to change. A first refusal for "demo" gives true and inserts
        // it, a second gives false, and the next written backup gives true and removes it.
        const bool changes = isWritten ? m_unwritten.contains(dbName) : !m_unwritten.contains(dbName);
        if (isWritten)
            m_unwritten.remove(dbName);
        else
            m_unwritten.insert(dbName);
        // If the bar is busy this does nothing, but the notice is not lost: setState reads
        // m_unwritten again when the library is next shown.
        if (changes)
            refresh();
    });

    NOTI_LIBRARY_ADDED.observe(this, [this] { refresh(); });
    NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { refresh(); });
    // When the open library is removed, the switcher posts this before it clears the current
    // library, so currentLibrary() may still return the removed one here.
    NOTI_LIBRARY_REMOVED.observe(this, [this] {
        if (!hasLibraries())
            closePopovers();
        refresh();
    });
    NOTI_PREFERENCE_WINDOW_SHOW.observe(this, [this] { closePopovers(); });
}

void DXLibraryViewController::bindCommands()
{
    commands::bind(
        CommandId::ShowLibraryList, this, [this] { popOverSelectLibraryAction(); },
        [this] {
            return CommandState(hasLibraries())
                .titled(LocalizedString(isPopoverLibraryList() ? "menu.hide.librarylist" : "menu.show.librarylist"));
        });
    // When the popover shows some other library, the title still says "show", and the action
    // replaces that popover with the current library's.
    commands::bind(
        CommandId::ShowLibraryInfo, this, [this] { popOverCurrentLibraryInfoAction(); },
        [this] {
            return CommandState(currentLibrary() != nullptr)
                .titled(
                    LocalizedString(isPopoverCurrentLibraryInfo() ? "menu.hide.libraryinfo" : "menu.show.libraryinfo"));
        });
}

// The library may be null for NoLibrary but not for Open, where it is dereferenced. The status is
// used in Busy alone.
void DXLibraryViewController::setState(State state, const LibraryPtr& library, const QString& status)
{
    // A timer left from an earlier brief message would otherwise overwrite this newer state.
    // showBriefly therefore starts its timer after calling here.
    m_restore.stop();
    m_state = state;
    const bool isBusy = state == State::Busy;
    const bool isEditable = state == State::Open && library->isLocal();

    if (library)
        m_icon->setIconName(libraryIconName(*library), look::colors().accent);
    else
        m_icon->setIcon(QApplication::windowIcon().isNull() ? look::icon("collection-play")
                                                            : QApplication::windowIcon());
    m_icon->setEnabled(state == State::Open);
    // A busy bar is not editable, so its status replaces even a name that is half typed; present()
    // spares typing in editable fields alone.
    m_title->present(isBusy    ? status
                     : library ? library->name()
                               : LocalizedString("librarybar.no.library"),
                     isEditable);
    m_description->present(library ? descriptionString(*library) : QString(), isEditable);
    const bool isUnwritten = state == State::Open && m_unwritten.contains(library->dbName());
    m_description->setVisible(state == State::Open && !isUnwritten);
    m_notice->setText(isUnwritten ? LocalizedString("librarybar.backup.unwritable") : QString());
    m_notice->setToolTip(isUnwritten ? LocalizedString("librarybar.backup.unwritable.hint", library->name())
                                     : QString());
    m_notice->setVisible(isUnwritten);
    m_spinner->setAnimating(isBusy);
    m_spinner->setVisible(isBusy);
    m_selectButton->setEnabled(!isBusy && hasLibraries());
}

void DXLibraryViewController::showCurrentLibrary()
{
    const LibraryPtr library = currentLibrary();
    setState(library ? State::Open : State::NoLibrary, library);
}

// The state is Busy although the work is over: that keeps refresh from wiping the words and keeps
// the fields and the select button locked until the time is up, 500 ms after connecting and 2 s
// after a sync.
void DXLibraryViewController::showBriefly(const QString& status, std::chrono::milliseconds time)
{
    const LibraryPtr library = currentLibrary();
    // With no library to return to, the observer of this notification sets the bar to NoLibrary at
    // once and the message is dropped.
    if (!library)
        return NOTI_LIBRARY_NO_SELECTION.post();
    setState(State::Busy, library, status);
    // The work has ended: only the words stay for a moment.
    m_spinner->setAnimating(false);
    m_spinner->setVisible(false);
    // Calls showCurrentLibrary and not refresh, which would return early because the state is
    // still Busy.
    m_restore.once(time, [this] { showCurrentLibrary(); });
}

void DXLibraryViewController::refresh()
{
    if (m_state != State::Busy)
        showCurrentLibrary();
}

bool DXLibraryViewController::isPopoverLibraryList() const
{
    return m_listPopover && m_listPopover->isVisible();
}

// The first test matters when nothing is open: without it, two null pointers would compare equal
// and count as a shown popover.
bool DXLibraryViewController::isPopoverCurrentLibraryInfo() const
{
    return currentLibrary() && libraryOfInfoPopover() == currentLibrary();
}

// Null unless the popover is on screen. The cast holds because m_infoPopover is set in one place,
// with a LibraryInfoView as its content.
LibraryPtr DXLibraryViewController::libraryOfInfoPopover() const
{
    if (!m_infoPopover || !m_infoPopover->isVisible())
        return nullptr;
    return static_cast<LibraryInfoView*>(m_infoPopover->contentView())->library();
}

void DXLibraryViewController::popOverSelectLibraryAction()
{
    // Read before closePopovers, after which the answer would be lost and a second click would
    // reopen the list.
    const bool wasShown = isPopoverLibraryList();
    closePopovers();
    if (wasShown)
        return;

    auto* list = new LibraryListView;
    connect(list, &LibraryListView::connectRequested, this, [this](const LibraryPtr& library) {
        closePopovers();
        m_switcher->switchTo(library);
    });
    // Unlike a switch, a deletion leaves the list open; it closes through the removal notification
    // once no library is left.
    connect(list, &LibraryListView::deleteRequested, m_switcher, &LibrarySwitcher::confirmAndDelete);
    connect(list, &LibraryListView::infoRequested, this, &DXLibraryViewController::popOverLibraryInfoWithLibrary);
    connect(list, &LibraryListView::reloaded, this, &DXLibraryViewController::refresh);
    m_listPopover = DXSlatePopover::showOnce(list, m_selectButton);
}

void DXLibraryViewController::popOverCurrentLibraryInfoAction()
{
    const bool wasShown = isPopoverCurrentLibraryInfo();
    closePopovers();
    if (!wasShown && currentLibrary())
        popOverLibraryInfoWithLibrary(currentLibrary(), m_icon);
}

// Asked for the library already shown, it just closes the popover; asked for B while A is shown,
// it closes A and opens B. The list popover is not touched here.
void DXLibraryViewController::popOverLibraryInfoWithLibrary(const LibraryPtr& library, QWidget* anchor)
{
    const LibraryPtr shown = libraryOfInfoPopover();
    if (shown)
        m_infoPopover->closePopover();
    if (shown != library)
        m_infoPopover = DXSlatePopover::showOnce(new LibraryInfoView(library), anchor);
}

// The pointers clear themselves when a popover is destroyed, so one that closed on its own is
// skipped.
void DXLibraryViewController::closePopovers()
{
    for (const QPointer<DXSlatePopover>& popover : {m_infoPopover, m_listPopover}) {
        if (popover)
            popover->closePopover();
    }
}

void DXLibraryViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    look::paintRounded(painter, rect(), look::colors().panel, look::colors().line);
}
