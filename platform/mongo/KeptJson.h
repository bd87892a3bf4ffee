#pragma once

// The JSON of the documents of the page written last, kept beside their BSON. Only for code that links libbson itself.

#include <QByteArray>

#include <bson/bson.h>

#include <string>
#include <vector>

namespace mongo {

/// A view asks for its page again after each change, and the documents that have not changed then come again with the
/// same bytes: each thread keeps the JSON of the documents that it wrote, with their BSON, up to `kMostBytes` of them,
/// and copies it for a document whose every byte is the same, where `appendJson` would write it anew. A document is
/// known by all of its bytes, so that one changed in any way is written again, and then kept in the place of the one
/// before it with the same first bytes (its ID). Once the room is full, only the documents of the page being written
/// and of the one before it are kept.
class KeptJson {
public:
    /// What a thread keeps of its documents, their BSON and their JSON together.
    static constexpr size_t kMostBytes = 1024 * 1024;

    static KeptJson& ofThisThread();

    /// As `appendJson`, for a document of the page `page`, a number that no other page shares (`newPage`).
    bool append(QByteArray& json, const bson_t& document, quint64 page);

    /// A number for a new page.
    static quint64 newPage();

    /// Brings the kept documents of the page written last, and the places that find them, into the processor's caches,
    /// as the next page mostly has them again and has them compared and copied from memory that has left the caches
    /// since. For a thread that would otherwise wait, as for a page's find: it reads up to `kMostBytes`.
    void warm() const;

private:
    struct Entry {
        uint64_t hash = 0; ///< of the document's first bytes, never 0; 0 for none
        size_t at = 0;     ///< of its BSON in `m_bytes`, and then its JSON
        size_t bsonSize = 0;
        size_t jsonSize = 0;
        quint64 page = 0; ///< the last that had it
    };

    const Entry* find(uint64_t hash, const uint8_t* bson, size_t size);
    void keep(uint64_t hash, const uint8_t* bson, size_t size, const char* json, size_t jsonSize);
    /// Keeps only the documents of this page and the one before, where there is room for no more.
    void makeRoom(size_t bytes);
    void place(const Entry& entry);
    /// Notes that the page in hand used the kept bytes at `at`.
    void noteUsed(size_t at, size_t size);

    // The documents, known by a hash of their first bytes, which hold the ID of a stored one: those of a page written
    // again are found where they were, and the others written after them, until the room is full.
    std::string m_bytes;
    std::vector<Entry> m_places;
    size_t m_count = 0;
    quint64 m_page = 0;
    quint64 m_pageBefore = 0;
    quint64 m_roomMadeFor = 0; ///< the page for which the room was last made
    /// The runs of `m_bytes` that the page `m_page` used, for `warm`: those of a page written again lie side by side.
    std::vector<std::pair<size_t, size_t>> m_used;
};

} // namespace mongo
