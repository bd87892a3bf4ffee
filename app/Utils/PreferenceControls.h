#pragma once

#include "app/Utils/Preference.h"

#include <QStringList>

class Form;
class QCheckBox;
class QComboBox;
class QSpinBox;

/// Form rows that show a preference and save it as soon as the user changes it.
namespace preferences {

QCheckBox* addCheckBox(Form& form, const QString& title, const Preference<bool>& preference, const QString& label = {});

/// The preference holds the position of the chosen title.
QComboBox* addChoice(Form& form, const QString& label, const QStringList& titles, const Preference<int>& preference);

QSpinBox* addNumber(Form& form, const QString& label, const Preference<int>& preference, int lowest, int highest,
                    const QString& unit = {});

/// The download folder, with an item for choosing another.
QComboBox* addDownloadFolder(Form& form);

} // namespace preferences
