/*
 * Keeps the tags as one comma-joined preference, so a tag that holds a comma comes back as two.
 * Reading drops blanks and duplicates just as writing does.
 */
#include "app/metadata/model/TagList.h"

#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"

namespace taglist {
namespace {

void store(QStringList tags)
{
    tags.removeIf(isBlank);
    tags.removeDuplicates();
    if (tags.isEmpty())
        preferences::tagsString.remove();
    else
        preferences::tagsString.set(tags.join(u','));
    NOTI_TAGS_STRING_UPDATED.post();
}

} // namespace

QStringList loadTags()
{
    QStringList tags = preferences::tagsString().split(u',');
    tags.removeIf(isBlank);
    tags.removeDuplicates();
    return tags;
}

void saveTags(QStringList tags)
{
    tags.sort();
    store(tags);
}

void checkNewTags(const QStringList& tags, const QStringList& shown)
{
    const QStringList known = loadTags();
    const QStringList added = substractTags(substractTags(tags, shown), known);
    if (!preferences::autoAddNewTag() || added.isEmpty())
        return;
    // The first tags keep the order they came in. Later additions sort the whole list again.
    if (known.isEmpty())
        store(added);
    else
        saveTags(added + known);
}

} // namespace taglist
