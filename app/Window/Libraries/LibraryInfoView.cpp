/*
 * Shows one library's details in a form and saves the edits made there. Edits go out through
 * `editLibrary` or `renameLibrary`, and their notification comes back to `showLibrary`, which
 * fills the widgets from the record. Slow questions, such as whether a path holds the library, run
 * in the background and correct the view when answered. The mount widgets exist just for a network
 * library outside a guest program and are null otherwise, so shared code must test `m_mountPath`
 * first.
 */
#include "app/Window/Libraries/LibraryInfoView.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Libraries/LibraryEdits.h"
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXUser.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Form.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

using namespace client;

namespace {

constexpr int kWidth = 440;

QString connectionText(const DXLibrary& library)
{
    if (library.isLocal())
        return LocalizedString("librarybar.localpc");
    const DXConnection server = library.connection();
    return formatText("%@ (%@:%ld)", server.user ? server.user->name() : QString(), server.address, server.port);
}

/// Leaves alone what the user is typing.
void showStored(QLineEdit& field, const QString& text)
{
    // `isModified` is set by typing and cleared by `setText`. A notification that arrives in the
    // middle of an edit therefore doesn't overwrite it, and skipping equal text keeps the cursor
    // where it is.
    if (!field.isModified() && field.text() != text) {
        field.setText(text);
        // A long text would otherwise show its end, since `setText` puts the cursor there.
        field.setCursorPosition(0);
    }
}

void whenEdited(QLineEdit* field, std::function<void(const QString&)> store)
{
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, store = std::move(store)] {
        // `editingFinished` also comes when the field just loses the focus, and again after
        // Return. The flag lets each edit be stored once.
        if (!field->isModified())
            return;
        // Cleared before storing, because `store` may call `showLibrary`, and `showStored` passes
        // over a field that is still marked as modified.
        field->setModified(false);
        store(field->text());
    });
}

} // namespace

LibraryInfoView::LibraryInfoView(LibraryPtr library)
    : m_library(std::move(library)), m_isGuest(ClientProfile::current().isGuest())
{
    setFixedWidth(kWidth);
    auto* form = new Form;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kMargin);
    column->addLayout(makeHeading());
    column->addWidget(DXSlateColorView::divider());
    column->addLayout(form);

    addNameRows(*form);
    form->addValue(LocalizedString("librarybar.info.label.database"), m_library->dbName());
    form->addValue(LocalizedString("librarybar.info.label.connection"), connectionText(*m_library));
    // A guest program gets no row here for a network library, which leaves the mount pointers
    // null.
    if (m_library->isLocal())
        form->addValue(LocalizedString("librarybar.info.label.location"), m_library->packageFolder());
    else if (!m_isGuest)
        addMountRow(*form);
    addSharingRows(*form);

    m_revealButton = new QPushButton(LocalizedString("librarybar.reveal"));
    // In a dialog, an auto-default button would be pressed by Return in one of the fields.
    m_revealButton->setAutoDefault(false);
    // Stays off until the background check in `showLibrary` has found the package within reach.
    m_revealButton->setEnabled(false);
    connect(m_revealButton, &QPushButton::clicked, this,
            [this] { DXFinderMenu::reveal(localPackagePath(*m_library), m_library->name()); });
    column->addWidget(m_revealButton, 0, Qt::AlignRight);

    // The record as known is shown at once. The server's answer about permissions comes later and
    // is shown by a second call.
    showLibrary();
    NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { showLibrary(); });
    m_library->fetchPermissions(this, [this](LibraryPermissions answered) {
        m_answered = answered;
        showLibrary();
    });
}

QLayout* LibraryInfoView::makeHeading()
{
    auto* icon = new QLabel;
    icon->setPixmap(
        look::icon(libraryIconName(*m_library), look::colors().accent).pixmap({26, 26}, devicePixelRatioF()));
    m_title = new DXSlateLabel({}, look::Font::Strong);
    m_online = new DXSlateLabel({}, look::Font::Small);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(look::kMargin);
    grid->setVerticalSpacing(0);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(new DXSlateLabel(m_library->libraryTypeString(), look::Font::Small, DXSlateLabel::Tone::Secondary),
                    1, 1);
    grid->addWidget(m_online, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

void LibraryInfoView::addNameRows(Form& form)
{
    const bool isLocal = m_library->isLocal();
    // Name and description can be edited only where the library is local and the program isn't a
    // guest. Elsewhere the fields are there but disabled.
    const bool isOurs = isLocal && !m_isGuest;
    m_name = form.addField(
        LocalizedString(isLocal ? "librarybar.info.label.name.local" : "librarybar.info.label.name.remote"));
    m_description = form.addField(
        LocalizedString(isLocal ? "librarybar.info.label.desc.local" : "librarybar.info.label.desc.remote"), {},
        isOurs ? LocalizedString("librarybar.desc.field.placeholder") : QString());
    m_name->setEnabled(isOurs);
    m_description->setEnabled(isOurs);

    whenEdited(m_name, [this](const QString& name) {
        // A refused name, such as a blank one, isn't posted as a change, so the stored name has to
        // be put back here.
        if (!renameLibrary(m_library, name))
            showLibrary();
    });
    whenEdited(m_description, [this](const QString& description) { editLibrary(m_library, {.desc = description}); });
}

void LibraryInfoView::addMountRow(Form& form)
{
    m_mountPath = new QLineEdit;
    m_mountPath->setPlaceholderText(LocalizedString("librarybar.mount.field.placeholder"));
    m_mountCheck =
        m_mountPath->addAction(look::icon("check-circle-fill", look::colors().success), QLineEdit::TrailingPosition);
    m_mountCheck->setToolTip(LocalizedString("librarybar.mount.found"));
    m_mountCheck->setVisible(false);
    m_findButton = new DXSlateRokButton("search", LocalizedString("librarybar.mount.find"));
    m_findIndicator = new DXSlateIndicator;
    auto* mountButton = new DXSlateRokButton("hdd-network", LocalizedString("mountserver.title"));
    form.addControls(LocalizedString("librarybar.info.label.mount"),
                     {m_mountPath, mountButton, m_findButton, m_findIndicator});
    form.addHint(LocalizedString("librarybar.mount.hint"));
    m_findIndicator->hide();

    // `textChanged` comes for `setText` too, so a stored path is checked when `showLibrary` first
    // fills it in, as well as while the user types.
    connect(m_mountPath, &QLineEdit::textChanged, this, &LibraryInfoView::checkLibraryInfoMountPath);
    connect(m_findButton, &QAbstractButton::clicked, this, &LibraryInfoView::findLibraryAction);
    mountButton->setEnabled(DXCorvixAction::connectToServerAction.isProvided());
    connect(mountButton, &QAbstractButton::clicked, this, [this] {
        // The view may have been closed by the time the server is mounted, so the callback holds a
        // guarded pointer. Once mounted, the library is searched for without another click.
        DXCorvixAction::connectToServerAction(m_library->connection().address, [view = QPointer(this)] {
            if (view)
                view->findLibraryAction();
        });
    });
    whenEdited(m_mountPath, [this](const QString& path) { editLibrary(m_library, {.mountPath = path}); });
}

void LibraryInfoView::addSharingRows(Form& form)
{
    m_sharing[SharingFlag::Shared] = form.addCheckBox(LocalizedString("librarybar.info.shared"), false,
                                                      LocalizedString("librarybar.info.label.sharing"));
    m_sharing[SharingFlag::Editable] = form.addCheckBox(LocalizedString("librarybar.info.editable"));
    m_sharing[SharingFlag::Creatable] = form.addCheckBox(LocalizedString("librarybar.info.creatable"));
    for (const auto& [flag, box] : m_sharing) {
        box->setEnabled(m_library->isLocal() && !m_isGuest);
        // `clicked` comes from the user alone. With `toggled`, the `setChecked` calls in
        // `showLibrary` would be saved as edits.
        connect(box, &QCheckBox::clicked, this,
                [this, flag](bool on) { editLibrary(m_library, sharingChanges(flag, on)); });
    }
}

void LibraryInfoView::showLibrary()
{
    const bool isOnline = m_library->onlineStatus();
    m_title->setText(m_library->name());
    m_online->setText(LocalizedString(isOnline ? "librarybar.online" : "librarybar.offline"));
    m_online->setTextColor(isOnline ? look::colors().success : look::colors().danger);
    showStored(*m_name, m_library->name());
    showStored(*m_description, m_library->desc());
    if (m_mountPath)
        showStored(*m_mountPath, m_library->mountPath());

    // A network library's server says what it allows; one that can't be reached allows nothing.
    const LibraryPermissions allowed = m_library->isNetwork() && m_answered ? *m_answered : m_library->permissions();
    m_sharing[SharingFlag::Shared]->setChecked(allowed.shared);
    m_sharing[SharingFlag::Editable]->setChecked(allowed.editable);
    m_sharing[SharingFlag::Creatable]->setChecked(allowed.creatable);

    // Looking for a mounted package touches the file system, so it runs in the background. The
    // task holds the library itself and doesn't need the view.
    dispatch::run(
        this, [library = m_library] { return library->onlineStatus() && isMountedLibrary(*library); },
        [this](bool isReachable) { m_revealButton->setEnabled(isReachable); });
}

void LibraryInfoView::checkLibraryInfoMountPath()
{
    const QString path = m_mountPath->text();
    dispatch::run(
        this, [path, dbName = m_library->dbName()] { return isLibraryPackage(path, dbName); },
        [this, path](bool isMounted) {
            // Checks can overlap while the user types. If the field says "/Volumes/ab" when the
            // answer for "/Volumes/a" arrives, that answer is dropped, and the later check
            // decides.
            if (path != m_mountPath->text())
                return;
            m_mountCheck->setVisible(isMounted);
            // The find button gives way to the check mark when the path is right, and to the
            // indicator while a search runs.
            m_findButton->setVisible(!isMounted && !m_findIndicator->isAnimating());
        });
}

void LibraryInfoView::findLibraryAction()
{
    // The indicator takes the button's place, which also keeps a second search from being started
    // with it.
    m_findButton->hide();
    m_findIndicator->show();
    m_findIndicator->startAnimation();
    findNetworkLibraryWithID(m_library->dbName(), this, [this](const QString& path) {
        // Stopped before the text is set: `setText` starts a path check, and its answer shows the
        // find button only if the indicator isn't animating.
        m_findIndicator->stopAnimation();
        m_findIndicator->hide();
        m_findButton->setVisible(path.isEmpty());
        // This clears the modified flag, so leaving the field won't save the found path. The
        // explicit `editLibrary` below does.
        m_mountPath->setText(path);
        // With nothing found, the emptied field makes the placeholder visible. The record isn't
        // changed, so a path stored earlier returns with the next `showLibrary`.
        if (path.isEmpty())
            m_mountPath->setPlaceholderText(LocalizedString("librarybar.mount.cant.find"));
        else
            editLibrary(m_library, {.mountPath = path});
    });
}
