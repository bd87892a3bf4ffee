/*
 * Works out new names from the rule's fields alone, without touching files. `newName` handles one
 * name by mode, and `newNames` feeds it each position and then numbers the repeats.
 */
#include "app/browser/sheets/RenameRule.h"

#include "platform/Format.h"

namespace {

QString dateStringFromDate(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    // An "a" in the locale's short time format marks a 12-hour clock: 15:04:05 becomes 3.04.05
    // with its day half, or else 15.04.05.
    const bool hasAmPm = locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
    return locale.toString(local, hasAmPm ? u"yyyy-MM-dd h.mm.ss AP" : u"yyyy-MM-dd HH.mm.ss");
}

} // namespace

bool RenameRule::changesNames() const
{
    return mode == Mode::Format || !(mode == Mode::ReplaceText ? findText : addText).isEmpty();
}

QString RenameRule::newName(const QString& name, qsizetype position) const
{
    const auto attach = [this](const QString& base, const QString& part, const QString& gap = {}) -> QString {
        return where == Where::AfterName ? base + gap + part : part + gap + base;
    };
    if (mode == Mode::ReplaceText)
        return findText.isEmpty() ? name : QString(name).replace(findText, replaceWith);
    if (mode == Mode::AddText)
        return attach(name, addText);

    // Start number 7 at position 2 gives "9", or "00009" in the counter format.
    const QString mark = nameFormat == NameFormat::Date
                             ? dateStringFromDate(date)
                             : formatText(nameFormat == NameFormat::Index ? "%ld" : "%05ld", startNumber + position);
    // Only the old name gets a space: "Clip 7", but "Take7" for the custom text "Take".
    return customText.isEmpty() ? attach(name, mark, " ") : attach(customText, mark);
}

QStringList RenameRule::newNames(const QStringList& names) const
{
    QStringList renamed;
    QHash<QString, int> uses;
    for (const QString& old : names) {
        const QString name = newName(old, renamed.size());
        // Custom text with a date yields the same name for the whole batch, so this count is what
        // separates them.
        const int use = ++uses[name];
        renamed.append(use == 1 ? name : formatText("%@ %lu", name, use));
    }
    return renamed;
}
