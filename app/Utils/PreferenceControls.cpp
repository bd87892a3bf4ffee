/*
 * Ties form controls to preferences: each row starts with the stored value and writes every change
 * by the user straight back, with no step for applying them. Controls are filled before their
 * signals are connected, so that showing a value doesn't save it. The handlers hold the preference
 * by reference, so it must outlive the control, as the global preferences do.
 */
#include "app/Utils/PreferenceControls.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Preferences.h"
#include "controls/Form.h"
#include "controls/Look.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace preferences {

QCheckBox* addCheckBox(Form& form, const QString& title, const Preference<bool>& preference, const QString& label)
{
    QCheckBox* box = form.addCheckBox(title, preference(), label);
    // `clicked` comes only from the user, so the `setChecked` below can't start another write.
    QObject::connect(box, &QCheckBox::clicked, box, [&preference](bool checked) { preference.set(checked); });
    preference.changed.observe(box, [box, &preference] { box->setChecked(preference()); });
    return box;
}

QComboBox* addChoice(Form& form, const QString& label, const QStringList& titles, const Preference<int>& preference)
{
    // Nothing observes `changed` here, so a change made elsewhere doesn't move the choice.
    QComboBox* choice = form.addChoice(label, titles, preference());
    QObject::connect(choice, &QComboBox::currentIndexChanged, choice,
                     [&preference](int index) { preference.set(index); });
    return choice;
}

QSpinBox* addNumber(Form& form, const QString& label, const Preference<int>& preference, int lowest, int highest,
                    const QString& unit)
{
    auto* number = new QSpinBox;
    // The range goes first: a spin box starts with 0 to 99 and would cut a value of 120 down to
    // 99.
    number->setRange(lowest, highest);
    number->setValue(preference());
    // Typing 120 then saves once, when the entry is finished, and not 1 and 12 on the way.
    number->setKeyboardTracking(false);
    number->setMinimumWidth(80);
    QObject::connect(number, &QSpinBox::valueChanged, number, [&preference](int value) { preference.set(value); });
    form.addControls(label, {number, new QLabel(unit)});
    return number;
}

QComboBox* addDownloadFolder(Form& form)
{
    // Positions after the separator is inserted: it goes in at 1 and pushes the item for another
    // folder from 1 to 2.
    enum Item { Folder, Separator, Other };
    QComboBox* choice = form.addChoice(LocalizedString("preferences.general.downloads"),
                                       {QString(), LocalizedString("preferences.general.downloads.other")});
    choice->insertSeparator(Separator);
    choice->setItemIcon(Folder, look::icon("folder"));
    const auto showFolder = [choice] {
        choice->setItemText(Folder, paths::fileName(downloadPath()));
        choice->setToolTip(downloadPath());
    };
    showFolder();
    chosenDownloadPath.changed.observe(choice, showFolder);

    QObject::connect(choice, &QComboBox::activated, choice, [choice](int item) {
        // Goes back to the folder at once, so that cancelling the chooser leaves the right item
        // showing. A new choice changes the preference, and its observer then renames the item.
        choice->setCurrentIndex(Folder);
        if (item != Other)
            return;
        chooseFiles({.kind = FileRequest::Kind::Folder,
                     .title = LocalizedString("preferences.general.downloads.openpanel.title"),
                     .prompt = LocalizedString("preferences.general.downloads.openpanel.select"),
                     .startPath = downloadPath(),
                     .parent = choice},
                    choice, [](const QStringList& chosen) { chosenDownloadPath.set(chosen.first()); });
    });
    return choice;
}

} // namespace preferences
