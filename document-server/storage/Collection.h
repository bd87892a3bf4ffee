#pragma once

#include "document-server/query/Sort.h"
#include "document-server/storage/Index.h"

#include <map>
#include <span>
#include <unordered_map>

namespace sqlite {
class Database;
}

namespace docserver {

namespace text {
struct RunLookup;
}

/// A document's place in its table. Later documents have higher ones.
using RowId = qint64;
using Rows = std::vector<RowId>;

/// The full name of a collection.
struct Namespace {
    std::string database;
    std::string collection;

    std::string text() const { return database + '.' + collection; }
};

/// The tables of one collection, for the length of a transaction. All of the server's SQL about documents is here, in
/// a file for each concern: `Collection.cpp` opens one, and `CollectionReads`, `CollectionCounts`,
/// `CollectionTextLookups`, `CollectionWrites`, `CollectionIndexes` and `CollectionCatalog` do the rest. One that does
/// not exist reads as empty.
class Collection {
public:
    /// Answers whether to go on. The document is valid only during the call.
    using DocumentVisitor = std::function<bool(RowId, Document)>;
    using RowVisitor = std::function<bool(RowId)>;

    static Result<> createCatalog(sqlite::Database& database);
    static Result<std::vector<std::string>> names(sqlite::Database& database, const std::string& databaseName);
    static Result<Collection> open(sqlite::Database& database, const Namespace& name);
    /// The same for a read, which shares the list of indexes that an earlier read of the same indexes made.
    static Result<Collection> openToRead(sqlite::Database& database, const Namespace& name);
    static Result<Collection> openOrCreate(sqlite::Database& database, const Namespace& name);

    bool exists() const { return m_id != 0; }

    /// Differs between collections, and after every change.
    std::pair<qint64, qint64> revision() const { return {m_id, m_revision}; }

    const std::vector<Index>& indexes() const { return *m_indexes; }
    /// The ordered index of that field alone.
    const Index* indexOn(std::string_view path) const;
    /// The text index that has a column for the path, and that column; also one still being built, if asked for.
    std::pair<const Index*, int> textIndexOn(std::string_view path, bool orBeingBuilt = false) const;
    /// The ordered index whose keys begin with these fields, in this order.
    const Index* indexBeginningWith(const std::vector<std::string_view>& paths) const;

    /// Visits every document, or those of some ascending rows, in that order. Within a read, the documents of a few
    /// rows are kept once read, so that the test, the sort and the batch of a search of few matches read each once.
    Result<> scan(const DocumentVisitor& visit) const;
    /// `keeps` false: documents not kept yet are read, and not kept, as a batch that reads them only once does.
    Result<> scan(std::span<const RowId> rows, const DocumentVisitor& visit, bool keeps = true) const;
    /// Visits the documents of rows in any order, in that order, as a batch of a page sorted otherwise needs them.
    /// Documents not kept yet are read, and not kept.
    Result<> scanInOrder(std::span<const RowId> rows, const DocumentVisitor& visit) const;
    Result<> scanAfter(RowId row, const DocumentVisitor& visit) const;

    /// Visits the document of a row, unless it is gone.
    Result<> read(RowId row, const std::function<void(Document)>& visit) const;

    /// Visit an index's entries by key, then by row.
    Result<> lookUp(const Index& index, const KeyRange& range, const RowVisitor& visit) const;
    Result<> walk(const Index& index, bool backwards, const RowVisitor& visit) const;
    Result<> walk(const Index& index, const KeyRange& range, bool backwards, const RowVisitor& visit) const;

    /// Walks an index's entries as `walk` does, with the document of each entry's row.
    Result<> walkDocuments(const Index& index, bool backwards, const DocumentVisitor& visit) const;
    Result<> walkDocuments(const Index& index, const KeyRange& range, bool backwards,
                           const DocumentVisitor& visit) const;

    /// An index and keys, one of which a row has to have in it.
    using Membership = std::pair<const Index*, std::vector<OrderKey>>;

    /// Walks the first `most` entries of an index, as `walk` does, visiting those whose rows meet every membership.
    /// Gives whether the index has entries beyond those, unless `visit` stopped the walk first.
    Result<bool> walkWhere(const Index& index, bool backwards, size_t most, const std::vector<Membership>& memberships,
                           const RowVisitor& visit) const;

    /// The number of an index's entries in the range, each counted.
    Result<size_t> countEntries(const Index& index, const KeyRange& range) const;

    /// The number of documents, as kept by every change; nothing where it is not known.
    std::optional<qint64> documentCount() const { return m_documentCount; }

    /// The same, sooner: in a single-valued index, a large range is counted by the few entries outside it.
    Result<size_t> countInRange(const Index& index, const KeyRange& range) const;

    /// The number of entries of one key, from the kept numbers of an index that `countsKeys`.
    Result<size_t> countKey(const Index& index, const OrderKey& key) const;

    /// Visits, in no order, the rows that a text index finds for an FTS5 query.
    Result<> lookUpText(const Index& index, const std::string& query, const RowVisitor& visit) const;

    /// Work that a lookup may run on its own connection while it waits for a part that another one reads beside it:
    /// told how many rows that lookup can find at most, as far as its own part tells.
    using Meanwhile = std::function<Result<>(size_t mostRows)>;

    /// Visits, in no order, exactly the rows whose folded texts hold the lookup's text unbroken in one of its columns.
    /// Runs `meanwhile` once, before any row is visited, where it waits for a part read beside; else never.
    Result<> lookUpRun(const Index& index, const text::RunLookup& lookup, const RowVisitor& visit,
                       const Meanwhile& meanwhile = {}) const;

    /// Visits, ascending, the rows whose folded texts in one of a text index's columns hold `folded`: for texts too
    /// short for a lookup.
    Result<> findInTexts(const Index& index, const std::vector<int>& columns, const std::string& folded,
                         const RowVisitor& visit) const;

    /// Visits, ascending, the rows of a text index that have a text other than ASCII: its folded columns can't be
    /// sure of those.
    Result<> looseRows(const Index& index, const RowVisitor& visit) const;

    /// The document must have an "_id". Fails, changing nothing, when that is taken.
    Result<> insert(Document document);
    Result<> replace(RowId row, Document before, Document after);
    Result<> remove(RowId row, Document document);
    /// A text index is only begun: `fillTextIndexes` builds it.
    Result<> addIndex(const std::string& name, Document specification);
    /// Forgets the index and its tables. The one on "_id" stays.
    Result<> dropIndex(const std::string& name);

    /// Adds the next documents to the text indexes that are being built; true once none is left to build. Each call
    /// is a transaction of its own, so that writes go on between them.
    Result<bool> fillTextIndexes();

    /// Merges a step's worth of the segments of these text indexes, where they are whole and not yet merged since their
    /// build; true once none is left to merge. The first step of each sets all of its segments to become one, and the
    /// steps after it go on with that merge, as a lookup seeks each of its trigrams in every segment and a build in
    /// steps leaves several. Each call is a transaction of its own, as for `fillTextIndexes`.
    Result<bool> mergeTextIndexes(const std::vector<std::string>& names);

    /// The whole text indexes not merged since their build, as an earlier version left them, with their collections.
    static Result<std::vector<std::pair<Namespace, std::vector<std::string>>>>
    unmergedTextIndexes(sqlite::Database& database);

    /// Forgets indexes whose tables are missing or, when `countsEntries`, hold fewer entries than there are
    /// documents, so that they are made anew when next asked for; the one on "_id" is made anew at once.
    static Result<> dropDamagedIndexes(sqlite::Database& database, bool countsEntries);

    /// Counts the shared keys of the indexes whose numbers are not known to be exact: those of a catalog made before
    /// they were kept, and all of a collection that a change of another program's may have left behind them.
    static Result<> countSharedKeys(sqlite::Database& database);

    /// Moves on to the next revision. Once for each transaction that changes documents.
    Result<> markChanged();

    /// From now until `countAdded`, the entries that inserts add to a key that is counted are counted once for the
    /// key, not once for each entry, as the documents of a batch often share a value. Nothing may read the numbers of
    /// entries meanwhile, nor take any entry out.
    void deferCounts();
    Result<> countAdded();

private:
    explicit Collection(sqlite::Database& database) : m_database(&database) {}

    static Result<Collection> open(sqlite::Database& database, const Namespace& name, bool sharesIndexes);
    Result<> loadIndexes();
    /// After any change to the list of indexes or to what is known of them, so that no read shares the old list.
    Result<> markIndexesChanged();
    Result<> fillIndex(const Index& index);
    /// `isKeyAlone`: the new keys are known to be no other entry's, as the _id of an insert just found free is, so
    /// that their numbers need no looking at.
    Result<> changeEntries(const Index& index, RowId row, const std::vector<OrderKey>& oldKeys,
                           const std::vector<OrderKey>& newKeys, bool isKeyAlone = false);
    /// Keeps the number of entries of a key right after one of them was added (`change` 1) or taken out (-1).
    Result<> recount(const Index& index, const OrderKey& key, int change);
    /// `alone`: an index whose new key is known to be no other entry's.
    Result<> reindex(RowId row, std::optional<Document> before, std::optional<Document> after,
                     const Index* alone = nullptr);
    Result<> visitRows(const QString& sql, const QVariantList& parameters, const RowVisitor& visit) const;
    Result<> visitDocuments(const QString& condition, const QVariantList& parameters,
                            const DocumentVisitor& visit) const;
    /// Runs a statement whose columns are a row and its document.
    Result<> visitBodies(const QString& sql, const QVariantList& parameters, const DocumentVisitor& visit) const;
    Result<> scanStored(std::span<const RowId> rows, const DocumentVisitor& visit) const;
    /// The documents of the rows, in their order, each sought by one statement that is handed them all.
    Result<> scanListed(std::span<const RowId> rows, const DocumentVisitor& visit) const;
    /// The kept documents of the rows, and those of the others read, visited in the order of `rows`.
    Result<> scanKept(std::span<const RowId> rows, const DocumentVisitor& visit, bool keeps) const;

    /// The documents that a read has kept, by row.
    struct Kept {
        std::unordered_map<RowId, std::string> bodies;
        size_t bytes = 0;
    };

    sqlite::Database* m_database;
    qint64 m_id = 0;
    qint64 m_revision = 0;
    qint64 m_documentDelta = 0; ///< Documents added less those removed, since the last `markChanged`.
    /// While counts are deferred: the entries added to each key of each index that counts them, by the index's ID.
    std::optional<std::map<std::pair<qint64, OrderKey>, std::pair<const Index*, qint64>>> m_added;
    std::optional<qint64> m_documentCount;
    QString m_table;
    qint64 m_indexesTag = 0; ///< Made anew with each change to the list of indexes.
    std::shared_ptr<std::vector<Index>> m_indexes = std::make_shared<std::vector<Index>>();
    std::shared_ptr<Kept> m_kept; ///< Only in a read, where no document changes.
};

} // namespace docserver
