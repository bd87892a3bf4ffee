#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace json {

/// Names and short texts are a few bytes long, for which a call to `memcmp` costs more than the comparison.
inline bool sameBytes(const char* one, const char* other, size_t size)
{
    const auto word = [](const char* at) {
        uint64_t bytes = 0;
        std::memcpy(&bytes, at, sizeof bytes);
        return bytes;
    };
    constexpr size_t kWord = sizeof(uint64_t);
    if (size < kWord) {
        for (size_t at = 0; at < size; ++at) {
            if (one[at] != other[at])
                return false;
        }
        return true;
    }
    // Whole words, and the last word, which may overlap the one before it.
    for (size_t at = 0; at + kWord <= size; at += kWord) {
        if (word(one + at) != word(other + at))
            return false;
    }
    return word(one + size - kWord) == word(other + size - kWord);
}

struct Name;

/// The names of an object, in the order in which they came.
struct Shape {
    std::vector<Name*> names;
    /// Those names with null values, once two objects in a row had them in the order in which a map keeps them.
    std::map<QString, QVariant> prototype;
};

/// A member's name, of which the many objects of a reply share one copy, as the JSON reader finds it by its bytes.
struct Name {
    static constexpr int kRecentTexts = 8;
    static constexpr size_t kLongestShared = 64;
    static_assert(kLongestShared <= UINT8_MAX, "a recent text's size is kept in a byte");
    static constexpr int kMissesBeforeGivingUp = 16;

    /// A short text lately read under a name, and a copy of its bytes.
    struct Recent {
        std::array<char, kLongestShared> written{};
        QString text;
    };

    QString text;
    std::string_view plain; ///< Its own bytes, when they are ASCII without escapes; they sort as the text does.
    Name* next = nullptr;   ///< The name that followed it last time.
    Name* first = nullptr;  ///< The first name of the object that it held last time, directly or in a list.
    /// Texts under this name repeat across the objects of a reply (an extension, a codec, a project, a tag): those
    /// read lately are kept, so that one that comes again shares their copy and costs no allocation.
    std::array<Recent, kRecentTexts> recent;
    /// Of each recent text, its size and its last eight bytes, side by side, so that the look among them mostly reads
    /// one line of memory: texts of one kind (IDs, paths) are mostly as long as each other, and differ last.
    std::array<uint64_t, kRecentTexts> recentTails{};
    std::array<uint8_t, kRecentTexts> recentSizes{};
    int nextRecent = 0;
    int misses = 0; ///< Since the last text that was found among them; past a few, they are no longer looked for.
    Shape shape;    ///< Of the last object whose first name this was.

    /// Whether texts under this name are still looked for among its recent ones.
    bool looksAmongRecent() const { return misses <= kMissesBeforeGivingUp; }

    /// Whether a text of these bytes may be one of the recent texts.
    static bool mayShare(std::string_view written) { return !written.empty() && written.size() <= kLongestShared; }

    /// The recent text of these bytes, which `mayShare`, if any.
    const QString* recentText(std::string_view written)
    {
        const uint64_t tail = tailOf(written);
        for (int at = 0; at < kRecentTexts; ++at) {
            if (recentSizes[at] == written.size() && recentTails[at] == tail &&
                sameBytes(recent[at].written.data(), written.data(), written.size())) {
                misses = 0;
                return &recent[at].text;
            }
        }
        return nullptr;
    }

    /// Keeps a text that was not among the recent ones, read from these bytes, which `mayShare`.
    void remember(std::string_view written, const QString& read)
    {
        ++misses;
        const int at = nextRecent;
        std::memcpy(recent[at].written.data(), written.data(), written.size());
        recent[at].text = read;
        recentSizes[at] = uint8_t(written.size());
        recentTails[at] = tailOf(written);
        nextRecent = (at + 1) % kRecentTexts;
    }

private:
    /// The last eight bytes of a text, or all of it, shorter.
    static uint64_t tailOf(std::string_view text)
    {
        uint64_t tail = 0;
        const size_t size = std::min(text.size(), sizeof tail);
        std::memcpy(&tail, text.data() + text.size() - size, size);
        return tail;
    }
};

/// Names are looked up by their bytes, which they keep themselves: a text read as it comes moves as it grows.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
};

using Names = std::unordered_map<std::string, Name, NameHash, std::equal_to<>>;

/// The names of the texts read before, with their recent texts and the shapes of their objects: a program's replies
/// mostly have the same names, which each reader would otherwise make again (a reply of 25 assets has 58), and the
/// first object of each reply could not be copied from one before. A reader takes a table when it is made and gives
/// it back when it ends, for the next reader, on whichever thread, to take.
namespace keptNames {

/// A table of the names read before, or an empty one.
std::unique_ptr<Names> take();

/// Keeps the table for the next reader, unless it has grown past what is worth keeping or enough are kept.
void giveBack(std::unique_ptr<Names> names);

} // namespace keptNames

} // namespace json
