#pragma once

#include <QStringList>

/// The tags that tag fields offer for completion. Each change posts NOTI_TAGS_STRING_UPDATED. Main thread.
namespace taglist {

/// In stored order.
QStringList loadTags();

/// Stores exactly these, sorted and each once.
void saveTags(QStringList tags);

/// Adds the tags that were just typed into a field, unless the user has switched that off. `tags` are what the field
/// holds now and `shown` what it held before: the tags that an asset had already were typed by nobody here.
void checkNewTags(const QStringList& tags, const QStringList& shown = {});

} // namespace taglist
