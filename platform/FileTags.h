#pragma once

#include "platform/Result.h"

#include <QStringList>

/// The tags that file managers show, kept in the attribute "user.xdg.tags". Links are followed.
namespace files {

/// Empty when the file has none, or its file system keeps none.
QStringList tags(const QString& path);

/// Replaces the tags. The attribute separates them by commas, so a comma inside a tag is stored as a look-alike.
Result<> setTags(const QString& path, const QStringList& tags);

} // namespace files
