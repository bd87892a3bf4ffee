/*
 * Finds the catalog's assets that came from files of the same name and size as those given. The
 * files are handled in batches: conditionFor builds one search for a whole batch, findAll collects
 * its pages of hits, and each file then looks up its own. The search is only a coarse filter on
 * names, so the exact match rests on identityOf, which has to make the keys of both files and
 * assets. The calls wait for the server, and the cancel token is checked before each batch and
 * each page.
 */
#include "app/import/model/CatalogMatches.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

using namespace client;
using Operator = Predicate::Operator;

namespace {

constexpr qsizetype kFilesPerSearch = 200;
constexpr qint64 kPageLimit = 1000;
constexpr qint64 kSearchTag = 1;

using Identity = std::pair<QString, qint64>;

Identity identityOf(const QString& path, qint64 size)
{
    return {paths::fileName(path), size};
}

/// The scan gives a RED clip the size of all its spans, while its record holds that of the first span, which it was
/// imported from.
qint64 storedSizeOf(const DXFileItem& file)
{
    // Later spans and other files keep the scanned size. It also serves when the first span's
    // attributes can't be read, which still fits a clip of one span.
    if (!file.isREDFile || file.isSequentialREDFile)
        return file.fileSize;
    const Result<files::Attributes> first = files::attributes(file.path);
    return first ? first->size : file.fileSize;
}

/// The longest stretch of a name that a search reads literally. The hits are checked against the whole name anyway.
QString searchablePart(const QString& name)
{
    // "a{b}clip.mov" splits into "a", "b" and "clip.mov", and the last is searched for. A split
    // yields at least one part, which std::ranges::max relies on.
    static const QRegularExpression special(R"([\\?{}"\r\n])");
    return replaceSearchString(std::ranges::max(name.split(special), {}, &QString::size));
}

Predicate conditionFor(const FileItemList& files, MatchScope scope)
{
    // Grouping by size states each size once. Files of 10, 10 and 20 bytes give: size 10 and
    // either of two names, or size 20 and the third name.
    std::map<qint64, std::vector<Predicate>> namesBySize;
    for (const FileItemPtr& file : files) {
        namesBySize[storedSizeOf(*file)].push_back(
            Predicate::compare("importfrompath", Operator::Contains, searchablePart(paths::fileName(file->path))));
    }
    std::vector<Predicate> candidates;
    for (auto& [size, names] : namesBySize) {
        candidates.push_back(Predicate::allOf(
            {Predicate::compare("filesize", Operator::Equal, size), Predicate::anyOf(std::move(names))}));
    }

    std::vector terms{Predicate::anyOf(std::move(candidates)), Predicate::compare("trash", Operator::Equal, false)};
    if (scope == MatchScope::Relinkable) {
        terms.insert(terms.end(),
                     {Predicate::compare("importtype", Operator::Equal, static_cast<qint64>(ImportType::Reference)),
                      Predicate::compare("importstatus", Operator::Equal, static_cast<qint64>(ImportStatus::Succeeded)),
                      Predicate::compare("islivefolder", Operator::NotEqual, true),
                      Predicate::compare("isfcpxlibrary", Operator::NotEqual, true)});
    }
    return Predicate::allOf(std::move(terms));
}

std::map<Identity, AssetList> findAll(const LibraryPtr& library, const Predicate& condition, const CancelToken& cancel)
{
    std::map<Identity, AssetList> found;
    for (qint64 pageIndex = 0; !cancel.isCancelled(); ++pageIndex) {
        const auto page = DXSearchManager::sharedManager().searchAssetWithLibrary(library, condition, pageIndex,
                                                                                  kPageLimit, kSearchTag);
        // Hits from earlier pages are kept when a later page fails.
        if (!page) {
            logLine("Can't search for the assets of files : %@", page.error());
            break;
        }
        // A hit that merely contains the searched text is filed under its own name and size, where
        // no file of the batch looks for it.
        for (const AssetPtr& asset : page->result)
            found[identityOf(asset->importFromPath(), asset->fileSize())] << asset;
        // With 2500 hits, pages 0 and 1 cover 1000 and 2000, and the loop ends after page 2, as
        // 3000 is enough. No hits at all end it after the first page.
        if ((pageIndex + 1) * kPageLimit >= page->totalCount)
            break;
    }
    return found;
}

} // namespace

QList<AssetList> matchingAssets(const LibraryPtr& library, const FileItemList& files, MatchScope scope,
                                const std::function<void(qsizetype)>& progress, const CancelToken& cancel)
{
    QList<AssetList> matches;
    while (matches.size() < files.size() && !cancel.isCancelled()) {
        // The number of matches is also the position of the next file: 450 files make batches of
        // 200, 200 and 50. This holds because each file appends exactly one list, an empty one if
        // nothing was found.
        const FileItemList batch = files.mid(matches.size(), kFilesPerSearch);
        auto found = findAll(library, conditionFor(batch, scope), cancel);
        for (const FileItemPtr& file : batch)
            matches.append(found[identityOf(file->path, storedSizeOf(*file))]);
        if (progress)
            progress(matches.size());
    }
    // After a cancel the files not reached get empty lists, so that an index still means the same
    // file in both lists.
    matches.resize(files.size());
    return matches;
}
