#pragma once

#include <QDateTime>
#include <QStringList>

/// How a batch of assets gets its new names.
struct RenameRule {
    enum class Mode { ReplaceText, AddText, Format };
    enum class Where { AfterName, BeforeName };
    enum class NameFormat { Index, Counter, Date }; ///< "7", "00007", or the date and time.

    Mode mode = Mode::ReplaceText;
    QString findText;
    QString replaceWith;
    QString addText;
    Where where = Where::AfterName; ///< Of the added text, the number or the date.
    NameFormat nameFormat = NameFormat::Index;
    QString customText; ///< When given, it takes the old name's place.
    qint64 startNumber = 0;
    QDateTime date;

    /// False while the text to find or to add is empty.
    bool changesNames() const;

    /// The new name of the asset at that position of the batch.
    QString newName(const QString& name, qsizetype position = 0) const;

    /// The whole batch's. Equal names are told apart within it: "Clip", "Clip 2", "Clip 3".
    QStringList newNames(const QStringList& names) const;
};
