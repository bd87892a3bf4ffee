#pragma once

#include <QString>
#include <QVariantList>

/// The SQL of the catalog's floors, on the plain table of `Catalog.h`: shared by the floor in one process and by the
/// store process of the design's limit (`Design.h`), so that both do the same work. `column` is `body`, the BSON, or
/// `json`, the JSON kept beside it.
namespace bench::queries {

/// The kept count of the assets outside the trash.
inline const QString kUntrashedCount = QStringLiteral("SELECT documents FROM counts WHERE trash = 0");

/// The newest outside the trash, by the (trash, importdate) index. Its parameter is the limit.
inline QString newest(const QString& column)
{
    return "SELECT " + column + " FROM documents WHERE trash = 0 ORDER BY importdate DESC LIMIT ?";
}

/// The highest rated outside the trash, by the rating index. Its parameter is the limit.
inline QString highestRated(const QString& column)
{
    return "SELECT " + column + " FROM documents INDEXED BY by_rating WHERE trash = 0 ORDER BY rating DESC LIMIT ?";
}

/// The assets outside the trash whose name, tags or fileext hold a word, in any case. The trigram index is asked for
/// the word's first and last trigrams, and the three fields are checked for the whole word: a phrase of all of its
/// trigrams also walks the long lists of those that common words share ("est" of "kestrel" and "forest"), for the
/// same rows. CROSS JOIN keeps the text index outside, as an engineer would have it.
inline const QString kTextMatches =
    QStringLiteral("FROM search CROSS JOIN documents ON documents.id = search.rowid WHERE search MATCH ?1 AND "
                   "(search.name LIKE ?2 OR search.tags LIKE ?2 OR search.fileext LIKE ?2) AND trash = 0");

inline QString textCount()
{
    return "SELECT count(*) " + kTextMatches;
}

/// The newest of them. Its third parameter is the limit.
inline QString textRead(const QString& column)
{
    return "SELECT " + column + ' ' + kTextMatches + " ORDER BY importdate DESC LIMIT ?3";
}

/// The first two parameters of both, for a word of at least three letters and no quote, '%' or '_'.
inline QVariantList textParameters(const QString& word)
{
    const QString first = word.first(3);
    const QString last = word.last(3);
    const QString match = first == last ? '"' + first + '"' : '"' + first + "\" AND \"" + last + '"';
    return {match, '%' + word + '%'};
}

/// For a word that a large share of the assets hold, the cheapest correct way differs: the phrase of all of its
/// trigrams walks lists that are all long anyway, where a check of each match with LIKE reads every match's texts, and
/// a join of every match with its document reads tens of thousands of rows for the trash alone. So the count takes the
/// phrase's matches less those of the few in the trash, and the page walks the (trash, importdate) index from the
/// newest, keeping the matches, until it has its limit. Their first parameter is the phrase.
inline const QString kCommonTextCount = QStringLiteral(
    "SELECT count(*) FROM search WHERE search MATCH ?1 AND rowid NOT IN (SELECT id FROM documents WHERE trash = 1)");

/// The newest of them. Its second parameter is the limit.
inline QString commonTextRead(const QString& column)
{
    return "SELECT " + column +
           " FROM documents INDEXED BY by_trash_and_importdate WHERE trash = 0 AND +id IN "
           "(SELECT rowid FROM search WHERE search MATCH ?1) ORDER BY importdate DESC LIMIT ?2";
}

inline QString phraseOf(const QString& word)
{
    return '"' + word + '"';
}

} // namespace bench::queries
