#pragma once

#include "platform/Result.h"

#include <QStringList>

/// The tags that file managers show, kept in the attribute "user.xdg.tags". Links are followed.
namespace files {

/// Empty when the file has none, or its file system keeps none.
QStringList tags(const QString& path);

/// Replaces the tags. The attribute separates them by commas, so a comma inside a tag is stored as a look-alike.
Result<> setTags(const QString& path, const QStringList& tags);

/// `tags`, followed by those of `added` that it lacks. Case matters; canonically equivalent spellings are one tag.
QStringList mergedTags(QStringList tags, const QStringList& added);

/// Appends the tags that the file lacks.
Result<> addTags(const QString& path, const QStringList& added);

/// The tag of a colour label: 1 "red" to 7 "gray", and "none" for any other code.
QString colorString(qint64 colorLabel);
/// Whether the tag names one of the seven colours, in any case.
bool isColorTag(const QString& tag);
/// Leaves the file with this label's colour tag and no other; code 0 removes them all.
Result<> setColorTag(const QString& path, qint64 colorLabel);

} // namespace files
