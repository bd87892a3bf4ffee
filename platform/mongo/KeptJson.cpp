#include "platform/mongo/KeptJson.h"

#include "platform/mongo/BsonJson.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>

namespace mongo {
namespace {

/// Room for twice as many documents as a page keeps, so that a place is found in a step or two.
constexpr size_t kPlaces = 1024;
/// No more documents are kept than half of the places.
constexpr size_t kMostDocuments = kPlaces / 2;

/// The place where a hash is looked for first: from its highest bits, which its every byte has moved.
size_t firstPlace(uint64_t hash)
{
    return size_t(hash >> (64 - std::countr_zero(kPlaces)));
}

/// The first bytes of a document that its hash is made of: its length, and the type, key and value of its first
/// member, which for a stored one is its ID.
constexpr size_t kHashedBytes = 32;

uint64_t hashOf(const uint8_t* bson, size_t size)
{
    std::array<uint64_t, kHashedBytes / sizeof(uint64_t)> words{};
    std::memcpy(words.data(), bson, std::min(size, kHashedBytes));
    uint64_t hash = size;
    for (const uint64_t word : words)
        hash = (hash ^ word) * 0x9e3779b97f4a7c15;
    hash ^= hash >> 29;
    return hash == 0 ? 1 : hash;
}

} // namespace

KeptJson& KeptJson::ofThisThread()
{
    thread_local KeptJson kept;
    return kept;
}

quint64 KeptJson::newPage()
{
    static std::atomic<quint64> last = 0;
    return ++last;
}

bool KeptJson::append(QByteArray& json, const bson_t& document, quint64 page)
{
    if (page != m_page) {
        m_pageBefore = std::exchange(m_page, page);
        m_used.clear();
    }
    const uint8_t* const bson = bson_get_data(&document);
    const size_t size = document.len;
    const uint64_t hash = hashOf(bson, size);
    if (const Entry* const kept = find(hash, bson, size)) {
        json.append(m_bytes.data() + kept->at + kept->bsonSize, qsizetype(kept->jsonSize));
        noteUsed(kept->at, kept->bsonSize + kept->jsonSize);
        return true;
    }
    const qsizetype start = json.size();
    if (!appendJson(json, document))
        return false;
    keep(hash, bson, size, json.constData() + start, size_t(json.size() - start));
    return true;
}

const KeptJson::Entry* KeptJson::find(uint64_t hash, const uint8_t* bson, size_t size)
{
    if (m_count == 0)
        return nullptr;
    for (size_t place = firstPlace(hash);; place = (place + 1) & (kPlaces - 1)) {
        Entry& entry = m_places[place];
        if (entry.hash == 0)
            return nullptr;
        if (entry.hash == hash && entry.bsonSize == size && std::memcmp(m_bytes.data() + entry.at, bson, size) == 0) {
            entry.page = m_page;
            return &entry;
        }
    }
}

void KeptJson::keep(uint64_t hash, const uint8_t* bson, size_t size, const char* json, size_t jsonSize)
{
    const size_t bytes = size + jsonSize;
    if (bytes > kMostBytes / 4)
        return;
    const auto isFull = [&] { return m_count == kMostDocuments || m_bytes.size() + bytes > kMostBytes; };
    // Once for each page at most: the rest of a page too large to be kept is written as it comes.
    if (isFull() && m_roomMadeFor != m_page) {
        makeRoom(bytes);
        m_roomMadeFor = m_page;
    }
    if (isFull())
        return;
    if (m_places.empty())
        m_places.resize(kPlaces);
    place({hash, m_bytes.size(), size, jsonSize, m_page});
    noteUsed(m_bytes.size(), bytes);
    m_bytes.append(reinterpret_cast<const char*>(bson), size);
    m_bytes.append(json, jsonSize);
}

void KeptJson::noteUsed(size_t at, size_t size)
{
    if (!m_used.empty() && m_used.back().first + m_used.back().second == at)
        m_used.back().second += size;
    else
        m_used.emplace_back(at, size);
}

void KeptJson::warm() const
{
    constexpr size_t kLine = 64;
    const auto warmRun = [](const char* start, size_t size) {
        for (size_t offset = 0; offset < size; offset += kLine)
            __builtin_prefetch(start + offset);
    };
    warmRun(reinterpret_cast<const char*>(m_places.data()), m_places.size() * sizeof(Entry));
    size_t warmed = 0;
    for (const auto& [at, size] : m_used) {
        if (at >= m_bytes.size() || warmed >= kMostBytes)
            return;
        const size_t run = std::min({size, m_bytes.size() - at, kMostBytes - warmed});
        warmRun(m_bytes.data() + at, run);
        warmed += run;
    }
}

void KeptJson::place(const Entry& entry)
{
    // A document written anew mostly has the ID and the length of one kept before it, whose bytes then differ: it takes
    // that one's place. Kept beside it, each version of a document changed before every page lengthened the run of
    // places that its ID leads to, and each was compared with the next in full, on every page, until the room was made.
    size_t place = firstPlace(entry.hash);
    while (m_places[place].hash != 0 && m_places[place].hash != entry.hash)
        place = (place + 1) & (kPlaces - 1);
    if (m_places[place].hash == 0)
        ++m_count;
    m_places[place] = entry;
}

void KeptJson::makeRoom(size_t bytes)
{
    std::vector<Entry> kept;
    for (const Entry& entry : m_places) {
        if (entry.hash != 0 && (entry.page == m_page || entry.page == m_pageBefore))
            kept.push_back(entry);
    }
    // The newest first, so that the room left goes to the page being written.
    std::ranges::sort(kept, [](const Entry& one, const Entry& other) { return one.page > other.page; });
    std::string moved;
    moved.reserve(m_bytes.capacity());
    std::ranges::fill(m_places, Entry{});
    m_count = 0;
    for (Entry entry : kept) {
        const size_t size = entry.bsonSize + entry.jsonSize;
        if (m_count + 1 >= kMostDocuments || moved.size() + size + bytes > kMostBytes)
            break;
        moved.append(m_bytes, entry.at, size);
        entry.at = moved.size() - size;
        place(entry);
    }
    m_bytes = std::move(moved);
    m_used.clear(); // of places that have moved: the rest of this page is noted anew
}

} // namespace mongo
