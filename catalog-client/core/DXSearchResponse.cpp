#include "catalog-client/core/DXSearchResponse.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Values.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <charconv>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace client {
namespace {

QString textOf(const QVariantMap& document, const QString& key)
{
    return DXCorvixUtil::stringValueFromObject(document.value(key));
}

using Node = DXAsset::TreeNode;
constexpr auto& kNodeNames = DXAsset::kTreeNodeNames;

/// The IDs of an asset's tree nodes, as texts of its document.
class NodeIDs {
public:
    static NodeIDs of(const QVariantMap& document)
    {
        NodeIDs ids;
        for (std::size_t node = 0; node < kNodeNames.size(); ++node)
            ids.m_ids[node] = textOf(document, QString::fromLatin1(kNodeNames[node]));
        return ids;
    }
    /// The IDs of the document before, and their JSON.
    struct Recent;
    /// The IDs of a document that its reader found: none where a member is not a text.
    static NodeIDs of(const DXAsset::ReadMembers& members, QByteArrayView text, Recent& recent);
    const QString& operator[](Node node) const { return m_ids[std::size_t(node)]; }

private:
    std::array<QString, kNodeNames.size()> m_ids;
};

struct NodeIDs::Recent {
    NodeIDs ids;
    std::array<QByteArray, kNodeNames.size()> written;
};

NodeIDs NodeIDs::of(const DXAsset::ReadMembers& members, QByteArrayView text, Recent& recent)
{
    static const std::array<int, kNodeNames.size()> places = [] {
        std::array<int, kNodeNames.size()> found{};
        std::ranges::transform(kNodeNames, found.begin(),
                               [](std::string_view name) { return DXAsset::readMemberIndex(name); });
        return found;
    }();
    NodeIDs ids;
    for (std::size_t node = 0; node < kNodeNames.size(); ++node) {
        const auto member = std::size_t(places[node]);
        if (const DXAsset::TextPlace place = members[member].place; place.size != 0) {
            // A page's documents mostly name the nodes of the one before.
            const QByteArrayView written = text.sliced(place.offset, place.size);
            if (written != recent.written[node]) {
                recent.written[node] = written.toByteArray();
                recent.ids.m_ids[node] = DXCorvixUtil::stringValueFromObject(json::value(written).value_or(QVariant()));
            }
            ids.m_ids[node] = recent.ids.m_ids[node];
        }
    }
    return ids;
}

/// Links assets to their tree nodes. A page names the same few nodes again and again, so each is looked up once.
class NodeResolver {
public:
    /// `projectHash` is the reply's, where it has one.
    NodeResolver(LibraryPtr library, const QString& projectHash)
        : m_library(std::move(library)),
          m_mayReloadProjects(projectHash.isEmpty() || projectHash != m_library->projectHashValue())
    {}

    void resolve(DXAsset& asset, const NodeIDs& document)
    {
        if (asset.isLiveFolder() && asset.isFCPXLibrary())
            return;
        resolveProject(asset, document);
        if (asset.isLiveFolder())
            resolveLiveFolder(asset, document);
        else if (asset.isFCPXLibrary())
            resolveMirror(asset, document);
        else if (!asset.project())
            asset.setProject(undefined(m_undefinedProject, DXProject::undefinedProjectWithLibrary));
    }

private:
    /// The page's own undefined node of a kind, made when an asset first stands for one, as most pages have none.
    template <typename Pointer>
    const Pointer& undefined(Pointer& made, Pointer (*make)(const LibraryPtr&)) const
    {
        if (!made)
            made = make(m_library);
        return made;
    }

    /// Nodes by the IDs of their root and of themselves, and the one last asked for, which the next asset mostly
    /// names again.
    template <typename Pointer>
    struct Known {
        QHash<std::pair<QString, QString>, Pointer> nodes;
        std::pair<QString, QString> lastIDs;
        Pointer last;
    };

    template <typename Pointer, typename Find>
    static Pointer lookUp(Known<Pointer>& known, const QString& rootID, const QString& id, Find find)
    {
        if (id.isEmpty())
            return nullptr;
        if (id == known.lastIDs.second && rootID == known.lastIDs.first)
            return known.last;
        const auto found = known.nodes.constFind({rootID, id});
        known.last = found != known.nodes.cend() ? *found : *known.nodes.insert({rootID, id}, find(id));
        known.lastIDs = {rootID, id};
        return known.last;
    }

    void resolveProject(DXAsset& asset, const NodeIDs& document)
    {
        const ProjectPtr project =
            lookUp(m_projects, {}, document[Node::Project], [&](const QString& id) { return projectWithID(id); });
        if (!project)
            return;
        asset.setProject(project);
        asset.setGroup(lookUp(m_groups, project->id(), document[Node::Group],
                              [&](const QString& id) { return project->groupWithID(id); }));
    }

    ProjectPtr projectWithID(const QString& id)
    {
        if (ProjectPtr project = m_library->projectWithID(id))
            return project;
        // Another client may have made it since the tree was read. Its name is read before the page is shown, once
        // for the page; a project that is gone for good shows as undefined.
        if (!std::exchange(m_mayReloadProjects, false))
            return nullptr;
        if (const auto loaded = m_library->projectTree().loadProjects(); !loaded) {
            logLine("Can't load the projects of %@ : %@", m_library->name(), loaded.error());
            return nullptr;
        }
        return m_library->projectWithID(id);
    }

    void resolveLiveFolder(DXAsset& asset, const NodeIDs& document)
    {
        const LiveFolderPtr folder = lookUp(m_folders, {}, document[Node::LiveFolder],
                                            [&](const QString& id) { return m_library->liveFolderWithID(id); });
        asset.setLiveFolder(folder ? folder
                                   : undefined(m_undefinedLiveFolder, DXLiveFolder::undefinedLiveFolderWithLibrary));
        if (folder) {
            asset.setLiveSubFolder(lookUp(m_subFolders, folder->id(), document[Node::LiveSubFolder],
                                          [&](const QString& id) { return folder->subFolderWithID(id); }));
        }
    }

    void resolveMirror(DXAsset& asset, const NodeIDs& document)
    {
        const FCPXLibraryPtr mirrored = m_library->fcpxLibraryWithID(document[Node::FCPXLibrary]);
        asset.setFcpxLibrary(
            mirrored ? mirrored : undefined(m_undefinedFCPXLibrary, DXFCPXLibrary::undefinedFCPXLibraryWithLibrary));
        const FCPXEventPtr event = mirrored ? mirrored->fcpxEventWithID(document[Node::FCPXEvent]) : nullptr;
        asset.setFcpxEvent(event);
        if (const QString& multicamID = document[Node::FCPXMulticam]; event && !multicamID.isEmpty())
            asset.setFcpxMulticam(event->fcpxMulticamWithID(multicamID));
    }

    const LibraryPtr m_library;
    ProjectPtr m_undefinedProject;
    LiveFolderPtr m_undefinedLiveFolder;
    FCPXLibraryPtr m_undefinedFCPXLibrary;
    bool m_mayReloadProjects;
    Known<ProjectPtr> m_projects;
    Known<ProjectPtr> m_groups;
    Known<LiveFolderPtr> m_folders;
    Known<LiveFolderPtr> m_subFolders;
};

} // namespace

AssetList extractAssetInfo(const QVariantMap& reply, const LibraryPtr& library)
{
    const QVariantList items = DXCorvixUtil::arrayValueFromObject(reply["items"]);
    NodeResolver resolver(library, textOf(reply, u"projecthash"_s));
    AssetList assets;
    assets.reserve(items.size());
    for (const QVariant& item : items) {
        const QVariantMap document = item.toMap();
        if (AssetPtr asset = DXAsset::assetWithDictionary(document)) {
            resolver.resolve(*asset, NodeIDs::of(document));
            assets.append(std::move(asset));
        }
    }
    return assets;
}

namespace {

/// All of a page but its assets.
DXSearchResponse pageOf(const QVariantMap& reply, qint64 tag)
{
    const auto integer = [&](const char* key, qint64 fallback) {
        return DXCorvixUtil::integerValueFromObject(reply.value(key, fallback));
    };
    return {
        .pageIndex = integer("page", 0),
        .pageLimit = integer("limit", 0),
        .totalCount = integer("total", 0),
        .tag = integer("tag", tag),
        .elapsedTime = DXCorvixUtil::doubleValueFromObject(reply["elapsed"]),
        .projectHashValue = textOf(reply, "projecthash"),
        .liveFolderHashValue = textOf(reply, "livefolderhash"),
        .fcpxLibraryHashValue = textOf(reply, "fcpxlibraryhash"),
        .version = textOf(reply, "version"),
    };
}

static_assert(DXSearchResponse::kReplyPadding >= simdjson::SIMDJSON_PADDING);

/// The places in a text of JSON where each value and each piece of its structure begins, as the first stage of
/// simdjson's reader finds them with the kernel chosen for the processor at run time; its room is kept from one text
/// to the next.
class Structure {
public:
    /// Finds the places of the `size` bytes at `text`, which has room for `kReplyPadding` bytes after them: false where
    /// the text is not UTF-8, holds a control character or a text that is not closed, or is empty.
    bool find(const char* text, size_t size)
    {
        if (!m_found && simdjson::get_active_implementation()->create_dom_parser_implementation(
                            size, kMostDepth, m_found) != simdjson::SUCCESS)
            return false;
        if (m_found->capacity() < size && m_found->set_capacity(size) != simdjson::SUCCESS)
            return false;
        if (m_found->stage1(reinterpret_cast<const uint8_t*>(text), size, simdjson::stage1_mode::regular) !=
            simdjson::SUCCESS)
            return false;
        // Past the last place, the text's end, where the walk finds the byte that ends the text: it looks at each
        // place without asking whether one is left.
        m_found->structural_indexes[m_found->n_structural_indexes] = uint32_t(size);
        return true;
    }

    /// The places found, in order; the one past them is the text's end.
    const uint32_t* begin() const { return m_found->structural_indexes.get(); }
    const uint32_t* end() const { return begin() + m_found->n_structural_indexes; }

    /// Deeper than this, a text is left for the full reader to decide, as simdjson's own reader would leave it.
    static constexpr int kMostDepth = 1000;

private:
    std::unique_ptr<simdjson::internal::dom_parser_implementation> m_found;
};

/// Reads a reply of JSON in one pass, into the values that `json::parse` makes of it, except for the documents of
/// its "items", each of which becomes an asset made from the members that it reads, with the document's text.
///
/// The places where each value begins are found by the first stage of simdjson's reader; the walk then checks the
/// text as JSON from one place to the next, as the reader's second stage would, and reads only what the assets take
/// at once: flags and whole numbers go into them, and every other value is kept as the place of its text, which
/// `json::parse` reads when it is first asked for. A text that the walk does not take for JSON as both readers would,
/// such as one with a lone half of a pair of escapes or a number past what a decimal holds, is left to be decoded.
class ReplyReader {
public:
    /// The reply's members but its items, and its assets with the IDs of their nodes; false where it can't be read
    /// so (which `json::parse` then decides).
    bool read(const QByteArray& body, QVariantMap& head, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        // One reader keeps its room, about five bytes for each of the text's, from one reply to the next, for
        // replies as long as a search reads once it has come; a reply read while it is busy, as pages seldom are
        // side by side, or a longer one, has a reader of its own.
        constexpr size_t kMostKept = 256 * 1024;
        static std::mutex keptInUse;
        static Structure kept;
        std::unique_lock<std::mutex> inUse;
        if (size_t(body.size()) <= kMostKept)
            inUse = std::unique_lock(keptInUse, std::try_to_lock);
        std::optional<Structure> once;
        Structure& structure = inUse.owns_lock() ? kept : once.emplace();
        if (!walkFrom(structure, body.constData(), size_t(body.size())) || at() != '{')
            return false;

        bool hasItems = false;
        const bool isRead = object([&](const Key& key) {
            if (key.is("items")) {
                if (std::exchange(hasItems, true) || at() != '[')
                    return false;
                return readItems(assets);
            }
            std::optional<QVariant> value = headValue();
            if (!value)
                return false;
            std::optional<QString> name = key.text();
            if (!name)
                return false;
            head.insert(*std::move(name), *std::move(value));
            return true;
        });
        // Nothing follows the reply.
        return isRead && m_at == m_end;
    }

    /// The assets of a text that holds a list of items alone, as `read` reads a reply's items. `list` has room for
    /// `kReplyPadding` bytes after it.
    bool readList(Structure& structure, const std::string& list, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        return walkFrom(structure, list.data(), list.size()) && at() == '[' && readItems(assets) && m_at == m_end;
    }

private:
    /// A member's name, as it is written between its quotes.
    struct Key {
        std::string_view written;
        /// Whether the name is not what is written: it has escapes, or begins with a byte order mark, which the
        /// decoded reply drops from it.
        bool isDecoded = false;

        bool is(std::string_view name) const
        {
            return isDecoded ? text() == QLatin1StringView(name.data(), qsizetype(name.size())) : written == name;
        }
        /// The name itself, where its escapes are read.
        std::optional<QString> text() const
        {
            if (!isDecoded)
                return QString::fromUtf8(written.data(), qsizetype(written.size()));
            const std::optional<QVariant> read =
                json::value(QByteArrayView(written.data() - 1, qsizetype(written.size()) + 2));
            return read ? std::optional<QString>(read->toString()) : std::nullopt;
        }
    };

    /// Starts the walk at the first of the places found in `text`.
    bool walkFrom(Structure& structure, const char* text, size_t size)
    {
        // The byte after the text ends the walk, as nothing expects it.
        if (text[size] != '\0' || !structure.find(text, size))
            return false;
        m_text = text;
        m_textEnd = text + size;
        m_nextEscape = escapeFrom(text);
        m_at = structure.begin();
        m_end = structure.end();
        m_depth = 0;
        m_keys.clear();
        return m_at != m_end;
    }

    /// Where the place begins in the text, or the text's end once none is left.
    [[gnu::always_inline]] const char* next() const { return m_text + *m_at; }

    /// The byte at the place, or the one after the text ('\0') once none is left.
    [[gnu::always_inline]] char at() const { return m_text[*m_at]; }

    /// Passes the byte at the place where it is `expected`.
    [[gnu::always_inline]] bool pass(char expected)
    {
        if (at() != expected)
            return false;
        ++m_at;
        return true;
    }

    /// At an object: passes it, calling `member` at each member's value with its name, which passes the value.
    template <typename Member>
    bool object(Member&& member)
    {
        return container('}', [&] {
            Key key;
            return at() == '"' && passText(&key) && pass(':') && member(std::as_const(key));
        });
    }

    /// At a list: passes it, calling `element` at each of its elements, which passes it.
    template <typename Element>
    bool list(Element&& element)
    {
        return container(']', element);
    }

    /// At an object or a list that ends with `closing`: passes it, calling `each` at each of its members or elements.
    template <typename Each>
    bool container(char closing, Each&& each)
    {
        if (++m_depth > Structure::kMostDepth)
            return false;
        ++m_at;
        if (!pass(closing)) {
            do {
                if (!each())
                    return false;
            } while (pass(','));
            if (!pass(closing))
                return false;
        }
        --m_depth;
        m_valueEnd = m_at[-1] + 1;
        return true;
    }

    /// Passes any value, checking it.
    bool passValue()
    {
        switch (at()) {
        case '{':
            return object([this](const Key&) { return passValue(); });
        case '[':
            return list([this] { return passValue(); });
        case '"':
            return passText(nullptr);
        case 't':
            return passWord("true");
        case 'f':
            return passWord("false");
        case 'n':
            return passWord("null");
        default:
            return passNumber(nullptr);
        }
    }

    /// Passes the blanks that may follow a value that ends at `end`, up to the next place.
    [[gnu::always_inline]] bool passScalar(const char* end)
    {
        m_valueEnd = uint32_t(end - m_text);
        ++m_at;
        const char* const place = next();
        if (end > place)
            return false;
        for (; end != place; ++end) {
            if (!isBlank(*end))
                return false;
        }
        return true;
    }

    static bool isBlank(char character)
    {
        return character == ' ' || character == '\n' || character == '\r' || character == '\t';
    }

    bool passWord(std::string_view word)
    {
        const char* const start = m_text + *m_at;
        return std::string_view(start, word.size()) == word && passScalar(start + word.size());
    }

    /// At a text's opening quote: passes it where its escapes are JSON's, giving what is written between its quotes.
    [[gnu::always_inline]] bool passText(Key* written)
    {
        // The first stage found where each text ends, as it knows which quotes are escaped: nothing but blanks lies
        // between a text's closing quote and the next place, whatever begins there.
        const char* const start = m_text + *m_at + 1;
        ++m_at;
        const char* end = next() - 1;
        if (*end != '"') { // blanks after it, which the catalog server does not write
            while (isBlank(*end))
                --end;
            if (*end != '"')
                return false;
        }
        if (end < start)
            return false;
        // Most texts hold no escapes, and a reply's texts mostly none at all: the backslashes are found once for the
        // walk, each where the walk comes to it.
        const bool isEscaped = m_nextEscape < end;
        if (isEscaped) {
            if (m_nextEscape < start || !areEscapesRead(m_nextEscape, end))
                return false;
            m_nextEscape = escapeFrom(end + 1);
        }
        if (written) {
            const std::string_view text(start, size_t(end - start));
            *written = {text, isEscaped || text.starts_with("\xEF\xBB\xBF")};
        }
        m_valueEnd = uint32_t(end + 1 - m_text);
        return true;
    }

    /// The first backslash from `at`, or the end of the text.
    const char* escapeFrom(const char* at) const
    {
        const auto* const found = static_cast<const char*>(std::memchr(at, '\\', size_t(m_textEnd - at)));
        return found ? found : m_textEnd;
    }

    /// Whether the escapes from the first one, at `at`, up to the closing quote at `end` are those that both readers
    /// read alike: a pair of `\u` escapes only as a whole.
    static bool areEscapesRead(const char* at, const char* end)
    {
        const auto unit = [](const char* hex, uint32_t& read) {
            read = 0;
            for (const char* digit = hex; digit != hex + 4; ++digit) {
                const char lower = char(*digit | 0x20);
                const bool isDecimal = *digit >= '0' && *digit <= '9';
                if (!isDecimal && !(lower >= 'a' && lower <= 'f'))
                    return false;
                read = read * 16 + uint32_t(isDecimal ? *digit - '0' : lower - 'a' + 10);
            }
            return true;
        };
        while (at) {
            const char escaped = at[1];
            at += 2;
            if (escaped == 'u') {
                uint32_t first = 0;
                if (end - at < 4 || !unit(at, first))
                    return false;
                at += 4;
                if (first >= 0xD800 && first <= 0xDFFF) {
                    uint32_t second = 0;
                    if (first >= 0xDC00 || end - at < 6 || at[0] != '\\' || at[1] != 'u' || !unit(at + 2, second) ||
                        second < 0xDC00 || second > 0xDFFF)
                        return false;
                    at += 6;
                }
            } else if (std::string_view(R"("\/bfnrt)").find(escaped) == std::string_view::npos) {
                return false;
            }
            at = static_cast<const char*>(std::memchr(at, '\\', size_t(end - at)));
        }
        return true;
    }

    /// At a number: passes it where it is written as JSON writes one, within what a decimal holds, giving a whole
    /// number that `json::parse` gives as a `qint64` (not "-0", which it keeps as a decimal) as such.
    bool passNumber(std::optional<qint64>* whole)
    {
        const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
        const char* const start = m_text + *m_at;
        const bool isNegative = *start == '-';
        const char* at = start + int(isNegative);
        const char* const digits = at;
        uint64_t read = 0;
        if (*at == '0') {
            ++at;
        } else {
            // Eight digits at once, as a date has seventeen; the text has room for them after its end.
            if constexpr (std::endian::native == std::endian::little) {
                for (uint64_t eight = 0; areEightDigits(at, eight); at += 8)
                    read = read * 100'000'000 + eightDigits(eight);
            }
            while (isDigit(*at))
                read = read * 10 + uint64_t(*at++ - '0');
            if (at == digits)
                return false;
        }
        const char* const wholeEnd = at;
        if (*at == '.') {
            const char* const fraction = ++at;
            while (isDigit(*at))
                ++at;
            if (at == fraction)
                return false;
        }
        if (*at == 'e' || *at == 'E') {
            at += 1 + int(at[1] == '+' || at[1] == '-');
            const char* const exponent = at;
            while (isDigit(*at))
                ++at;
            // Far from the ends of a decimal's range either way; past that, the full reader decides.
            constexpr qsizetype kMostExponentDigits = 2;
            if (at == exponent || at - exponent > kMostExponentDigits)
                return false;
        }
        constexpr qsizetype kMostDigits = 64;
        if (at - start > kMostDigits)
            return false;
        if (whole && at == wholeEnd && !(isNegative && *digits == '0')) {
            constexpr qsizetype kSafeDigits = 18; // 10^18 - 1 is below 2^63 - 1, and so is its negative above -2^63
            qint64 exact = 0;
            if (at - digits <= kSafeDigits)
                *whole = isNegative ? -qint64(read) : qint64(read);
            else if (const auto [readTo, failure] = std::from_chars(start, at, exact); failure == std::errc())
                *whole = exact;
        }
        return passScalar(at);
    }

    /// Whether the eight bytes at `at` are all digits, read into `eight`.
    static bool areEightDigits(const char* at, uint64_t& eight)
    {
        std::memcpy(&eight, at, sizeof eight);
        return ((eight & 0xF0F0F0F0F0F0F0F0) | (((eight + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
               0x3333333333333333;
    }

    /// The number that eight digits, read as they lie in memory, write.
    static uint64_t eightDigits(uint64_t eight)
    {
        eight -= 0x3030303030303030;
        eight = (eight * 10) + (eight >> 8);
        eight = (((eight & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
                 (((eight >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
                32;
        return eight;
    }

    /// What `json::parse` makes of the value, passing it; nothing where it is not read alike.
    std::optional<QVariant> headValue()
    {
        const uint32_t from = *m_at;
        switch (at()) {
        case 't':
        case 'f':
            if (!passValue())
                return std::nullopt;
            return QVariant(m_text[from] == 't');
        case 'n':
            if (!passValue())
                return std::nullopt;
            return values::null();
        case '"':
        case '{':
        case '[':
            break;
        default: {
            std::optional<qint64> whole;
            if (!passNumber(&whole))
                return std::nullopt;
            if (whole)
                return QVariant(*whole);
            return json::number(QByteArrayView(m_text + from, m_valueEnd - from));
        }
        }
        if (!passValue())
            return std::nullopt;
        return json::value(QByteArrayView(m_text + from, m_valueEnd - from));
    }

    bool readItems(std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        // As read into values, an item that is not an object makes no asset.
        return list([&] { return at() == '{' ? readItem(assets) : passValue(); });
    }

    bool readItem(std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        const uint32_t start = *m_at;
        DXAsset::ReadMembers members;
        std::size_t position = 0;
        const bool isRead = object([&](const Key& key) {
            const int member = memberIndex(key, position++);
            if (member == kUnknownKey)
                return false;
            if (member < 0)
                return passValue();
            return memberOf(members[size_t(member)], start);
        });
        if (!isRead)
            return false;
        QByteArray text(m_text + start, m_valueEnd - start);
        NodeIDs ids = NodeIDs::of(members, text, m_recent);
        if (AssetPtr asset = DXAsset::assetWithDocumentText(std::move(text), members))
            assets.emplace_back(std::move(asset), std::move(ids));
        return true;
    }

    static constexpr int kUnknownKey = -2;

    /// The place among those that an asset reads of the name of the member at `position` in its document; -1 for one
    /// that it does not read, `kUnknownKey` where the name's escapes can't be read.
    int memberIndex(const Key& key, std::size_t position)
    {
        if (key.isDecoded) {
            const std::optional<QString> name = key.text();
            return name ? DXAsset::readMemberIndex(name->toStdString()) : kUnknownKey;
        }
        // A page's documents mostly have the same members in the same order: a name is first compared with the one
        // at its place in the document before.
        if (position < m_keys.size() && isSameName(m_keys[position].written, key.written))
            return m_keys[position].member;
        const int member = DXAsset::readMemberIndex(key.written);
        if (position < m_keys.size())
            m_keys[position] = {key.written, member};
        else if (position == m_keys.size())
            m_keys.push_back({key.written, member});
        return member;
    }

    /// Whether two names, each written in the text with room after it, are the same.
    static bool isSameName(std::string_view one, std::string_view other)
    {
        if (one.size() != other.size())
            return false;
#if defined(__SSE2__)
        if (one.size() <= sizeof(__m128i)) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(one.data()));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other.data()));
            const auto same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(first, second)));
            const unsigned wanted = (1U << one.size()) - 1;
            return (same & wanted) == wanted;
        }
#endif
        return std::memcmp(one.data(), other.data(), one.size()) == 0;
    }

    /// Passes a member of the document whose text begins at `start`, reading its flag or whole number, or else the
    /// place of its JSON, which the asset reads when it is first asked for.
    bool memberOf(DXAsset::ReadMember& member, uint32_t start)
    {
        using Kind = DXAsset::ReadMember::Kind;
        const uint32_t from = *m_at;
        std::optional<qint64> whole;
        switch (at()) {
        case 't':
        case 'f':
            if (!passValue())
                return false;
            member = {.kind = Kind::Flag, .flag = m_text[from] == 't'};
            return true;
        case '{':
        case '[':
        case '"':
        case 'n':
            if (!passValue())
                return false;
            break;
        default:
            if (!passNumber(&whole))
                return false;
            if (whole) {
                member = {.kind = Kind::Whole, .whole = *whole};
                return true;
            }
            break;
        }
        member = {.kind = Kind::Place, .place = {from - start, m_valueEnd - from}};
        return true;
    }

    const char* m_text = nullptr;
    const char* m_textEnd = nullptr;
    const char* m_nextEscape = nullptr; ///< The first backslash past the texts passed.
    const uint32_t* m_at = nullptr;     ///< The place where the next value or piece of structure begins.
    const uint32_t* m_end = nullptr;
    uint32_t m_valueEnd = 0; ///< Just past the value last passed.
    int m_depth = 0;
    /// The names of the members of the document before, in its text, by their places in it.
    struct KnownKey {
        std::string_view written;
        int member = -1;
    };
    std::vector<KnownKey> m_keys;
    NodeIDs::Recent m_recent;
};

/// The assets that one batch of a long reply's items made, with the IDs of their nodes, which the thread that the
/// reply came on links once they are all read.
using ReadAssets = std::shared_ptr<std::vector<std::pair<AssetPtr, NodeIDs>>>;

/// Reads batches of a long reply's items on one helper thread, keeping its room and recent texts from one to the next.
class ItemBatchReader {
public:
    bool operator()(QByteArrayView text, int count, QVariantList& read)
    {
        // The batch's items, each followed by a comma, as a list for the reader of one pass.
        if (!text.endsWith(','))
            return false;
        m_list.reserve(size_t(text.size()) + 1 + DXSearchResponse::kReplyPadding);
        m_list.assign(1, '[');
        m_list.append(text.data(), size_t(text.size() - 1));
        m_list.push_back(']');
        auto assets = std::make_shared<ReadAssets::element_type>();
        assets->reserve(size_t(count));
        if (!m_reader.readList(m_structure, m_list, *assets))
            return false;
        read.append(QVariant::fromValue(ReadAssets(std::move(assets))));
        return true;
    }

private:
    std::string m_list;
    Structure m_structure; ///< With its room, kept from one batch to the next.
    ReplyReader m_reader;
};

} // namespace

std::function<json::ListReader()> DXSearchResponse::itemReaders()
{
    return [] {
        return json::ListReader(
            [reader = std::make_shared<ItemBatchReader>()](QByteArrayView text, int count, QVariantList& read) {
                return (*reader)(text, count, read);
            });
    };
}

std::optional<DXSearchResponse> DXSearchResponse::readItemsRead(const LibraryPtr& library, const QVariantMap& reply,
                                                                qint64 tag)
{
    const auto items = reply.constFind(u"items"_s);
    if (items == reply.cend() || items->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList batches = items->toList();
    std::vector<ReadAssets> read;
    read.reserve(size_t(batches.size()));
    size_t count = 0;
    for (const QVariant& batch : batches) {
        if (batch.metaType() != QMetaType::fromType<ReadAssets>())
            return std::nullopt;
        read.push_back(batch.value<ReadAssets>());
        count += read.back()->size();
    }
    DXSearchResponse page = pageOf(reply, tag);
    NodeResolver resolver(library, textOf(reply, u"projecthash"_s));
    page.result.reserve(qsizetype(count));
    for (const ReadAssets& assets : read) {
        for (const auto& [asset, ids] : *assets) {
            resolver.resolve(*asset, ids);
            page.result.append(asset);
        }
    }
    return page;
}

DXSearchResponse DXSearchResponse::syncSearchResponseWithLibrary(const LibraryPtr& library, const QVariantMap& reply,
                                                                 qint64 tag)
{
    DXSearchResponse page = pageOf(reply, tag);
    page.result = extractAssetInfo(reply, library);
    return page;
}

std::optional<DXSearchResponse> DXSearchResponse::readSearchReply(const LibraryPtr& library, const QByteArray& body,
                                                                  qint64 tag)
{
    if (body.capacity() - body.size() < kReplyPadding)
        return std::nullopt;
    QVariantMap head;
    std::vector<std::pair<AssetPtr, NodeIDs>> read;
    if (!ReplyReader().read(body, head, read))
        return std::nullopt;
    // A failure, with all that it says, is read as the decoded reply is.
    if (values::isNull(head.value(kDXResponseKeyErrorDomain)) || values::isNull(head.value(kDXResponseKeyError)) ||
        values::isNull(head.value(kDXResponseKeyMessage)) ||
        values::toInteger(head.value(kDXResponseKeyError), ErrorCodeInvalidResponse) != ErrorCodeSuccess)
        return std::nullopt;
    DXSearchResponse page = pageOf(head, tag);
    NodeResolver resolver(library, textOf(head, u"projecthash"_s));
    page.result.reserve(qsizetype(read.size()));
    for (auto& [asset, ids] : read) {
        resolver.resolve(*asset, ids);
        page.result.append(std::move(asset));
    }
    return page;
}

} // namespace client
