/*
 * Merges tag lists and swaps colour tags on top of `readTags` and `setTags`. Both changing calls
 * read the tags first, stop if that fails, build the new list in memory and write only when it
 * differs from the old one.
 */
#include "platform/FileTags.h"

namespace files {
namespace {

// The order is the numbering: label 1 is the first entry, so moving one changes what stored labels
// mean.
const QStringList kColorTags{"red", "orange", "yellow", "green", "blue", "purple", "gray"};

bool containsTag(const QStringList& list, const QString& tag)
{
    // An "é" may be one code point or a letter and an accent; both become the same string here.
    const QString wanted = tag.normalized(QString::NormalizationForm_C);
    return std::ranges::any_of(
        list, [&](const QString& other) { return other.normalized(QString::NormalizationForm_C) == wanted; });
}

} // namespace

QStringList mergedTags(QStringList tags, const QStringList& added)
{
    for (const QString& tag : added) {
        // Tested against the growing list, so a tag that stands twice in `added` is appended once.
        if (!containsTag(tags, tag))
            tags.append(tag);
    }
    return tags;
}

Result<> addTags(const QString& path, const QStringList& added)
{
    const Result<QStringList> read = readTags(path);
    RETURN_IF_FAILED(read);
    const QStringList& before = *read;
    const QStringList after = mergedTags(before, added);
    return after == before ? Result<>() : setTags(path, after);
}

QString colorString(qint64 colorLabel)
{
    return colorLabel >= 1 && colorLabel <= kColorTags.size() ? kColorTags[colorLabel - 1] : QStringLiteral("none");
}

bool isColorTag(const QString& tag)
{
    return kColorTags.contains(tag, Qt::CaseInsensitive);
}

Result<> setColorTag(const QString& path, qint64 colorLabel)
{
    const Result<QStringList> read = readTags(path);
    RETURN_IF_FAILED(read);
    const QStringList& before = *read;
    QStringList after = before;
    after.removeIf(isColorTag);
    // Codes such as 0 or 8 give "none", which is no colour tag, so nothing is appended.
    if (const QString color = colorString(colorLabel); isColorTag(color))
        after.append(color);
    return after == before ? Result<>() : setTags(path, after);
}

} // namespace files
