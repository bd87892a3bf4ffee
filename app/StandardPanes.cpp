/*
 * Fills the preference window with its standard panes. addStandardPanes() registers each pane with
 * a function that builds its form, except for Libraries, which supplies a widget of its own.
 * Controls start from the stored preference and write back as soon as the user changes them, so
 * there is no separate step for saving. Where other parts of the application have to react at
 * once, a notification is posted as well.
 */
#include "app/StandardPanes.h"

#include "app/LibrariesPane.h"
#include "app/PreferencePanes.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/PreferenceControls.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/Form.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/desktop/Editors.h"

using namespace preferences;

namespace {

// Takes the place of a stored interval of 0, which the number field cannot show.
constexpr int kDefaultBackupHours = 6;

/// A check box for a preference that is stored as a number.
void addSwitch(Form& form, const QString& title, const Preference<int>& preference, const QString& label = {})
{
    QCheckBox* box = form.addCheckBox(title, preference() != 0, label);
    // Stores 1 or 0. Any other number also shows as ticked and is kept until the user clicks, as
    // clicked() is not emitted for changes made by code. The preference is captured by reference
    // and so has to outlive the box.
    QObject::connect(box, &QCheckBox::clicked, box, [&preference](bool on) { preference.set(on); });
}

// Gives one title for each entry, in the order of the table, so the position of a title is also
// the position of its value.
template <typename Table, typename Wording>
QStringList titlesOf(const Table& table, Wording wording)
{
    QStringList titles;
    for (const int value : table)
        titles << wording(value);
    return titles;
}

void fillGeneral(Form& form)
{
    QCheckBox* continuous = addCheckBox(form, LocalizedString("preferences.play.continuous"), continuousPlayback,
                                        LocalizedString("preferences.play"));
    QObject::connect(continuous, &QCheckBox::clicked, [continuous] { NOTI_PLAY_CONTINUOUS_PLAYBACK.post(continuous); });
    addCheckBox(form, LocalizedString("preferences.play.annotation"), playAnnotation);
    addSwitch(form, LocalizedString("preferences.quicklook.preview"), quicklookVideoMode);
    addCheckBox(form, LocalizedString("preferences.import.quiet"), doNotShowImportCompleted,
                LocalizedString("preferences.import"));
    addDownloadFolder(form);

    form.addSection(LocalizedString("preferences.upkeep"));
    addNumber(form, LocalizedString("preferences.cache.age"), removeCachedThumbnailImagesAfterDays, 1, 365,
              LocalizedString("preferences.unit.days"));
    form.addHint(LocalizedString("preferences.cache.age.hint"));
    // The field below starts at 1, so a stored 0 is replaced before it is built. Merely filling
    // this pane therefore writes 6 hours to the preferences.
    if (databaseBackupIntervalHours() == 0)
        databaseBackupIntervalHours.set(kDefaultBackupHours);
    addNumber(form, LocalizedString("preferences.backup.interval"), databaseBackupIntervalHours, 1, 168,
              LocalizedString("preferences.unit.hours"));
    form.addHint(LocalizedString("preferences.backup.interval.hint"));

    form.addSection(LocalizedString("preferences.server"));
    // Ports below 1024 are reserved for privileged processes on Unix systems.
    addNumber(form, LocalizedString("preferences.server.port"), servicePort, 1024, 65533);
    form.addHint(LocalizedString("preferences.server.port.hint"));
}

/// The text fields of every namespace, each with a tick for "search here too".
QWidget* makeSearchFieldList()
{
    auto* model = new QStandardItemModel;
    // A field counts as chosen when its key path is present in this map; the value stored with it
    // is not looked at.
    const QVariantMap chosen = storedSearchFieldKeys();
    auto* list = new DXSlateOutlineView;
    // setModel() does not take ownership, so the list is made the parent and the model goes when
    // it does.
    model->setParent(list);
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumHeight(240);

    for (const auto& nameSpace : DXMetaNameSpaceManager::sharedManager().nameSpaces()) {
        QList<QStandardItem*> fields;
        bool hasChosen = false;
        for (const DXMetaProperty& property : nameSpace->metaItems()) {
            // Only properties in use that hold text, plain or by language, can be searched this
            // way.
            if (!property.use || (property.type != DXMetaType::String && property.type != DXMetaType::LangAlt))
                continue;
            fields << new QStandardItem(property.localizedName);
            // The key path travels with the item, because the visible title is localized and
            // cannot identify the field.
            fields.last()->setData(property.keyPath);
            fields.last()->setCheckable(true);
            fields.last()->setCheckState(chosen.contains(property.keyPath) ? Qt::Checked : Qt::Unchecked);
            hasChosen |= chosen.contains(property.keyPath);
        }
        // A namespace without text fields gets no heading.
        if (fields.isEmpty())
            continue;
        auto* group = new QStandardItem(nameSpace->name());
        group->appendRows(fields);
        model->appendRow(group);
        // Opens the groups that contain a ticked field, so the present choice is visible. This has
        // to follow appendRow(), as an item has no valid index before it is in a model.
        list->setExpanded(group->index(), hasChosen);
    }

    // The map is read afresh for each change, so earlier ticks are kept. Clearing a tick removes
    // the key instead of storing false, since presence alone marks a field as chosen.
    QObject::connect(model, &QStandardItemModel::itemChanged, list, [](const QStandardItem* field) {
        QVariantMap keys = storedSearchFieldKeys();
        if (field->checkState() == Qt::Checked)
            keys.insert(field->data().toString(), true);
        else
            keys.remove(field->data().toString());
        storedSearchFieldKeys.set(keys);
    });
    return list;
}

void fillSearch(Form& form)
{
    addChoice(form, LocalizedString("preferences.search.page.size"), titlesOf(kPageSizes, decimalString),
              searchItemsCountForPageMode);
    const auto daysTitle = [](int days) {
        // One day takes the singular text and 7 days the plural one; the number is filled into
        // either.
        return LocalizedString(days == 1 ? "preferences.search.day" : "preferences.search.days", days);
    };
    addChoice(form, LocalizedString("preferences.search.last.import"), titlesOf(kLastImportDays, daysTitle),
              searchLastImportDaysAgoMode);
    QCheckBox* recursive = addCheckBox(form, LocalizedString("preferences.search.recursive"), searchRecursiveMode);
    // Tells listeners that the scope of a category search has changed.
    QObject::connect(recursive, &QCheckBox::clicked,
                     [recursive] { NOTI_SEARCH_CATEGORY_OPTION_CHANGED.post(recursive); });

    form.addSection(LocalizedString("preferences.search.fields"));
    addCheckBox(form, LocalizedString("preferences.search.source.path"), searchBySourcePath,
                LocalizedString("preferences.search.also"));
    form.addControls({}, {makeSearchFieldList()});
    form.addHint(LocalizedString("preferences.search.fields.hint"));
}

void fillSidebar(Form& form)
{
    // Walks the event types by number, from 0 up to Trash. A type placed after Trash in the
    // enumeration would get no box here. Only the first row carries the title, so the boxes read
    // as one group.
    for (int number = 0; number <= static_cast<int>(EventType::Trash); ++number) {
        const auto type = static_cast<EventType>(number);
        QCheckBox* box =
            form.addCheckBox(LocalizedString("preferences.event." + eventKey(type)), showEventInSidebar(type),
                             number == 0 ? LocalizedString("preferences.sidebar.show") : QString());
        // These two are listed for completeness but cannot be switched off.
        box->setEnabled(type != EventType::AllMedia && type != EventType::Trash);
        QObject::connect(box, &QCheckBox::clicked, box, [type](bool show) { setShowEventInSidebar(type, show); });
    }
}

void addRescanPeriod(Form& form)
{
    auto* minutes = new QSpinBox;
    minutes->setRange(0, 24 * 60);
    // Shown in place of the smallest value, 0, which means no rescanning.
    minutes->setSpecialValueText(LocalizedString("preferences.livefolder.rescan.never"));
    // The period is stored in seconds and rounded up to minutes: 90 seconds show as 2, and 20 as 1
    // instead of the 0 that means never. The value is set before the connection is made, so the
    // rounding is not written back.
    minutes->setValue(qCeil(autoScanLiveFolderPeriod() / 60));
    minutes->setSuffix(' ' + LocalizedString("preferences.unit.minutes"));
    // Holds back valueChanged() until typing is finished; otherwise entering 120 would store 1 and
    // 12 minutes on the way.
    minutes->setKeyboardTracking(false);
    minutes->setMinimumWidth(80);
    QObject::connect(minutes, &QSpinBox::valueChanged, [](int value) { autoScanLiveFolderPeriod.set(value * 60.0); });
    form.addControls(LocalizedString("preferences.livefolder.rescan"), {minutes});
    form.addHint(LocalizedString("preferences.livefolder.rescan.hint"));
}

void fillAutomation(Form& form)
{
    form.addSection(LocalizedString("preferences.livefolders"));
    addRescanPeriod(form);
    addCheckBox(form, LocalizedString("preferences.livefolder.sidecars"), importLiveFolderAssetAnnotationFromTVPXML);
    addNumber(form, LocalizedString("preferences.notification.interval"), notificationInterval, 5, 3600,
              LocalizedString("preferences.unit.seconds"));

    form.addSection(LocalizedString("preferences.workflows"));
    addCheckBox(form, LocalizedString("preferences.workflows.fcpx"), runWorkflowForFCPX,
                LocalizedString("preferences.workflows.also"));
    addCheckBox(form, LocalizedString("preferences.workflows.watchfolder"), runWorkflowForWatchFolder);
    addCheckBox(form, LocalizedString("preferences.workflows.remote"), runWorkflowForRemote);
    // The transcoder type is a number, offered here as a choice between 0 and 1.
    addSwitch(form, LocalizedString("preferences.transcoder.outside"), transcoderType,
              LocalizedString("preferences.transcoder"));
    form.addHint(LocalizedString("preferences.transcoder.outside.hint"));
}

void addEditor(Form& form, const QString& title, const QString& bundleIdentifier)
{
    const desktop::Editor editor = desktop::editor(bundleIdentifier);
    form.addSection(title);
    QLineEdit* command = form.addField(LocalizedString("preferences.editor.command"), editor.command,
                                       LocalizedString("preferences.editor.command.none"));
    QLineEdit* version = form.addField(LocalizedString("preferences.editor.version"), editor.version);
    version->setMaximumWidth(96);
    // Command and version are stored together, so a change to either field saves both. The lambda
    // copies the two pointers and the identifier, as it runs long after this function has
    // returned. If saving fails, the error is shown and the typed text stays in place.
    const auto save = [=] {
        if (const Result<> saved = desktop::setEditor(bundleIdentifier, {command->text(), version->text()}); !saved)
            DXAlertBox::showError(LocalizedString("preferences.cant.save"), saved.error());
    };
    // Each connection has the other field as its context, so it ends when either one is destroyed
    // and save() never reads a field that has gone.
    QObject::connect(command, &QLineEdit::editingFinished, version, save);
    QObject::connect(version, &QLineEdit::editingFinished, command, save);
}

void fillEditors(Form& form)
{
    addEditor(form, LocalizedString("preferences.editor.fcpx"), desktop::kFinalCutProX);
    QComboBox* version = form.addChoice(LocalizedString("preferences.editor.fcpxml"), {"1.5", "1.6"});
    // Selected before connecting, so that showing the stored version does not store it again.
    version->setCurrentText(fcpxXMLVersion());
    QObject::connect(version, &QComboBox::currentTextChanged, [](const QString& text) { fcpxXMLVersion.set(text); });
    form.addHint(LocalizedString("preferences.editor.fcpxml.hint"));
    addEditor(form, LocalizedString("preferences.editor.fcp7"), desktop::kFinalCutPro7);
    form.addHint(LocalizedString("preferences.editor.command.hint"));
}

} // namespace

void addStandardPanes(PreferencePanes& panes)
{
    // The pane has to exist before a section is added to its place. A plain function pointer is
    // enough for the builders, as they keep no state of their own.
    const auto add = [&](PanePlace place, const QString& title, const QString& iconName, void (*fill)(Form&)) {
        panes.addPane(place, title, iconName);
        panes.addSection(place, fill);
    };
    add(PanePlace::General, LocalizedString("preferences.pane.general"), "sliders", fillGeneral);
    add(PanePlace::Search, LocalizedString("preferences.pane.search"), "search", fillSearch);
    add(PanePlace::Sidebar, LocalizedString("preferences.pane.sidebar"), "layout-sidebar", fillSidebar);
    add(PanePlace::Automation, LocalizedString("preferences.pane.automation"), "diagram-3", fillAutomation);
    add(PanePlace::Editors, LocalizedString("preferences.pane.editors"), "scissors", fillEditors);
    // Here the pane gets a function that makes its widget, called by the pane's owner, instead of
    // a form to fill.
    panes.addPane(PanePlace::Libraries, LocalizedString("preferences.pane.libraries"), "collection-play",
                  [] { return new LibrariesPane; });
}
