#pragma once

#include "platform/Result.h"

#include <QStringList>

/// The tags that file managers show, kept in the attribute "user.xdg.tags". Links are followed.
namespace files {

/// Empty when the file has none, or its file system keeps none. Fails when they are there but can't be read, so that
/// a change of the tags never writes over ones that it could not see.
Result<QStringList> readTags(const QString& path);
/// The same for showing them: empty also when they can't be read.
QStringList tags(const QString& path);

/// Replaces the tags. The attribute separates them by commas, so a comma inside a tag is stored as a look-alike.
Result<> setTags(const QString& path, const QStringList& tags);

/// `tags`, followed by those of `added` that it lacks. Case matters; canonically equivalent spellings are one tag.
QStringList mergedTags(QStringList tags, const QStringList& added);

/// Appends the tags that the file lacks. Tags that can't be read are left alone, and the call fails.
Result<> addTags(const QString& path, const QStringList& added);

/// The tag of a colour label: 1 "red" to 7 "gray", and "none" for any other code.
QString colorString(qint64 colorLabel);
/// Whether the tag names one of the seven colours, in any case.
bool isColorTag(const QString& tag);
/// Leaves the file with this label's colour tag and no other; code 0 removes them all. As `addTags`, it writes nothing
/// over tags that it could not read.
Result<> setColorTag(const QString& path, qint64 colorLabel);

} // namespace files
