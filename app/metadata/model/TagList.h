#pragma once

#include <QStringList>

/// The tags that tag fields offer for completion. Each change posts NOTI_TAGS_STRING_UPDATED. Main thread.
namespace taglist {

/// In stored order.
QStringList loadTags();

/// Stores exactly these, sorted and each once.
void saveTags(QStringList tags);

/// Adds the tags that were just typed somewhere, unless the user has switched that off.
void checkNewTags(const QStringList& tags);

} // namespace taglist
