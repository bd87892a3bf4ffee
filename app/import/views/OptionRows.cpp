/*
 * Builds the form rows for an import's target, mode, folder, location and disk label, and turns
 * them into an ImportRequest. The user's clicks write the preferences, and observers of those
 * preferences then enable or show the rows, so `enableStoreTo` is where their state is decided. A
 * change of project in TargetChooser first refreshes the folder menu and is then passed on as
 * `destinationChanged`. For a network library, the typed location is checked in the background and
 * saved to the library when editing ends. `request` reads the controls and preferences at the
 * moment it is called, so nothing is kept in step with it beforehand.
 */
#include "app/import/views/OptionRows.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXStoreToManager.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/PreferenceControls.h"
#include "app/Utils/Preferences.h"
#include "app/import/views/TargetChooser.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Form.h"
#include "controls/Indicators.h"
#include "controls/Look.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace {

/// The values of the preference, which are not those of `client::ImportType`.
enum ImportMode { CopyToLibrary = 0, LeaveFilesInPlace = 1 };

bool leavesInPlace()
{
    return preferences::importMode() == LeaveFilesInPlace;
}

} // namespace

// The target rows come first because `setupStoreToPopupButton` asks them for the destination. The
// observers and signals report later changes only, so the last two calls bring the rows to their
// starting state.
OptionRows::OptionRows(Form& form, client::LibraryPtr library, const client::ProjectPtr& project)
    : QObject(&form), m_form(form), m_library(std::move(library))
{
    form.addSection(
        LocalizedString(m_library->isLocal() ? "import.option.label.import" : "import.option.label.upload"));
    m_target = new TargetChooser(form, m_library, project);
    addModeRow();
    addStoreToRow();
    addLocationRow();
    m_diskLabelField = form.addField(LocalizedString("import.disklabel"));
    preferences::addCheckBox(form, LocalizedString("import.option.tagsfromfolders"), preferences::tagsFromFolders);
    preferences::addCheckBox(form, LocalizedString("import.option.skipduplicates"),
                             preferences::checkDoNotImportDuplicatedMedia);

    // Slots run in the order they were connected, so the folder preference already suits the new
    // project when `destinationChanged` reaches its listeners.
    connect(m_target, &TargetChooser::projectChanged, this, &OptionRows::setupStoreToPopupButton);
    connect(m_target, &TargetChooser::projectChanged, this, &OptionRows::destinationChanged);
    connect(m_target, &TargetChooser::nameChanged, this, &OptionRows::destinationChanged);
    preferences::importMode.changed.observe(this, [this] { enableStoreTo(); });
    preferences::storeTo.changed.observe(this, [this] { enableStoreTo(); });
    setupStoreToPopupButton();
    enableStoreTo();
}

void OptionRows::addModeRow()
{
    auto* copy = new QRadioButton(LocalizedString("import.mode.copy"));
    auto* leave = new QRadioButton(LocalizedString("import.mode.leaveinplace"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(copy, CopyToLibrary);
    modes->addButton(leave, LeaveFilesInPlace);
    // The stored mode must be the id of one of the two buttons, since `button` returns null for
    // any other number. Checking a button from code does not emit `idClicked`, so this writes
    // nothing back.
    modes->button(preferences::importMode())->setChecked(true);
    connect(modes, &QButtonGroup::idClicked, this, [](int mode) { preferences::importMode.set(mode); });
    m_form.addControls(LocalizedString("import.mode"), {copy, leave});
}

void OptionRows::addStoreToRow()
{
    m_storeToCheckButton = new QCheckBox(LocalizedString("import.leaveinplace.storeto"));
    m_storeToCheckButton->setChecked(preferences::storeTo());
    m_storeToPopupButton = new QComboBox;
    m_storeToPopupButton->setAccessibleName(LocalizedString("import.leaveinplace.storeto.openpanel.title"));
    // Keeps a long folder name from widening the whole form; the tooltip carries the full path.
    m_storeToPopupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_storeToCheckButton);
    controls->addWidget(m_storeToPopupButton, 1);
    // The count before the row is added is the index that the new row will get. `enableStoreTo`
    // uses it to show or hide the row.
    m_storeToRow = m_form.rowCount();
    m_form.addRow(QString(), controls);

    connect(m_storeToCheckButton, &QCheckBox::clicked, this, [](bool on) { preferences::storeTo.set(on); });
    // Index 0 stands for the current folder, so choosing it changes nothing. Index 1 is a
    // separator, which leaves the entry at 2 to open the folder dialog.
    connect(m_storeToPopupButton, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            storeToOtherAction();
    });
}

void OptionRows::addLocationRow()
{
    m_locationField = new QLineEdit(m_library->mountPath());
    m_locationField->setPlaceholderText(LocalizedString("librarybar.mount.field.placeholder"));
    m_mountCheckIcon = m_locationField->addAction(look::icon("check-circle-fill", look::colors().success),
                                                  QLineEdit::TrailingPosition);
    m_mountCheckIcon->setToolTip(LocalizedString("librarybar.mount.found"));
    m_mountCheckIcon->setVisible(false);
    m_findLibraryButton = new DXSlateRokButton("search", LocalizedString("librarybar.mount.find"));
    m_findIndicator = new DXSlateIndicator;
    m_locationRow = m_form.rowCount();
    m_form.addControls(LocalizedString("import.library.location"),
                       {m_locationField, m_findLibraryButton, m_findIndicator});

    connect(m_locationField, &QLineEdit::textChanged, this, &OptionRows::checkCopyToLibraryMountPath);
    connect(m_findLibraryButton, &QAbstractButton::clicked, this, &OptionRows::findLibraryAction);
    connect(m_locationField, &QLineEdit::editingFinished, this, &OptionRows::libraryInfoMountChangedAction);
    // The field was filled before `textChanged` was connected, so the path it starts with has to
    // be checked here.
    checkCopyToLibraryMountPath();
}

ImportDestination OptionRows::destination() const
{
    return m_target->destination();
}

// The folder counts only when files stay in place. With copying chosen and the box still ticked,
// `storesToFolder` is false and the path goes out empty, although both preferences keep their
// values. The same flag goes into the options and the preparation, so the two agree.
ImportRequest OptionRows::request(const FileScan& scan, const FileItemList& files) const
{
    const bool storesToFolder = leavesInPlace() && preferences::storeTo();
    return {.library = m_library,
            .scan = scan,
            .fileItems = files,
            .destination = destination(),
            .options = {leavesInPlace() ? client::ImportType::Reference : client::ImportType::Copy, storesToFolder,
                        storesToFolder ? preferences::storeToPath() : QString()},
            .preparation = {preferences::tagsFromFolders(), m_diskLabelField->text(),
                            scan.volumes.areFileItemsInMultiVolume(files), storesToFolder},
            .skipsDuplicates = preferences::checkDoNotImportDuplicatedMedia(),
            .libraryLocation = m_locationField->text()};
}

// Only the placeholder is set, so text that the user typed is kept. `request` sends the field's
// text, which means a proposed label that is merely shown is not sent. With no files on a single
// volume, the last proposal stays.
void OptionRows::displayDiskLabel(const FileScan& scan, const FileItemList& files)
{
    const bool isMultiVolume = scan.volumes.areFileItemsInMultiVolume(files);
    m_diskLabelField->setEnabled(!isMultiVolume);
    if (isMultiVolume)
        m_diskLabelField->setPlaceholderText(LocalizedString("import.disklabel.multivolume"));
    else if (!files.isEmpty())
        m_diskLabelField->setPlaceholderText(scan.volumes.of(*files.first()).name);
}

// The folder row and the location row take turns. Copying to a network library shows the location;
// every other case shows the folder row. For a local library in copy mode that row is visible but
// disabled, and the menu also needs the box ticked.
void OptionRows::enableStoreTo()
{
    m_storeToCheckButton->setEnabled(leavesInPlace());
    m_storeToPopupButton->setEnabled(leavesInPlace() && preferences::storeTo());
    const bool needsLocation = !m_library->isLocal() && !leavesInPlace();
    m_form.setRowVisible(m_storeToRow, !needsLocation);
    m_form.setRowVisible(m_locationRow, needsLocation);
}

void OptionRows::setupStoreToPopupButton()
{
    // A folder recorded for the project replaces the preference. A new project, or one without a
    // record, keeps the folder used last.
    if (const client::ProjectPtr project = destination().project) {
        if (const QString recorded = DXStoreToManager::pathForProject(project); !recorded.isEmpty())
            preferences::storeToPath.set(recorded);
    }
    const QString folder = preferences::storeToPath();
    m_storeToPopupButton->clear();
    m_storeToPopupButton->setToolTip(folder);
    if (folder.isEmpty())
        m_storeToPopupButton->addItem(LocalizedString("import.leaveinplace.storeto.none"));
    else
        m_storeToPopupButton->addItem(look::icon("folder"), paths::fileName(folder));
    // The separator must stay at index 1, after the single folder entry, because the `activated`
    // handler treats whatever comes after index 0 as a request for another folder.
    m_storeToPopupButton->insertSeparator(1);
    m_storeToPopupButton->addItem(LocalizedString("import.leaveinplace.storeto.other"));
}

void OptionRows::storeToOtherAction()
{
    // Goes back to the folder entry before the dialog opens, so the menu still names the folder in
    // use if the user picks none.
    m_storeToPopupButton->setCurrentIndex(0);
    const FileRequest request{.kind = FileRequest::Kind::Folder,
                              .title = LocalizedString("import.leaveinplace.storeto.openpanel.title"),
                              .prompt = LocalizedString("import.leaveinplace.storeto.openpanel.select"),
                              .startPath = preferences::storeToPath(),
                              .parent = m_storeToPopupButton->window()};
    chooseFiles(request, this, [this](const QStringList& folders) {
        preferences::storeToPath.set(folders.first());
        // The destination is read when the folder arrives, not when the dialog was opened. Without
        // a project there is nothing to record it for, and the preference alone holds it.
        if (const client::ProjectPtr project = destination().project) {
            if (const Result<> recorded = DXStoreToManager::addProject(project, folders.first()); !recorded)
                DXAlertBox::showError(LocalizedString("import.leaveinplace.storeto.error"), recorded.error());
        }
        setupStoreToPopupButton();
    });
}

void OptionRows::checkCopyToLibraryMountPath()
{
    if (m_library->isLocal())
        return;
    const QString path = m_locationField->text();
    dispatch::run(this, std::bind_front(isLibraryPackage, path, m_library->dbName()), [this, path](bool isValid) {
        // Checks may finish out of order while the user types. If the field went from "/Vol" to
        // "/Volumes", the answer for "/Vol" is dropped, and the one for the current text sets the
        // icon and button.
        if (path != m_locationField->text())
            return;
        m_mountCheckIcon->setVisible(isValid);
        m_findLibraryButton->setEnabled(!isValid && !m_findIndicator->isAnimating());
    });
}

void OptionRows::findLibraryAction()
{
    m_findLibraryButton->setEnabled(false);
    m_findIndicator->startAnimation();
    findNetworkLibraryWithID(m_library->dbName(), this, [this](const QString& path) {
        m_findIndicator->stopAnimation();
        // Set here as well as in the check, because `setText` emits no `textChanged` when the text
        // stays the same, as when an empty field gets an empty result.
        m_findLibraryButton->setEnabled(path.isEmpty());
        m_locationField->setText(path);
        if (path.isEmpty())
            m_locationField->setPlaceholderText(LocalizedString("librarybar.mount.cant.find"));
        else
            libraryInfoMountChangedAction();
    });
}

void OptionRows::libraryInfoMountChangedAction()
{
    // The callback holds the library and not this object, and no context object is given, so it
    // does not depend on these rows still existing when the answer comes. Listeners are told only
    // after a successful save.
    m_library->update({.mountPath = m_locationField->text()}, nullptr, [library = m_library](const Result<>& saved) {
        if (saved)
            NOTI_LIBRARY_INFO_CHANGED.post(library);
    });
}
