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
        : m_library(std::move(library)), m_undefinedProject(DXProject::undefinedProjectWithLibrary(m_library)),
          m_undefinedLiveFolder(DXLiveFolder::undefinedLiveFolderWithLibrary(m_library)),
          m_undefinedFCPXLibrary(DXFCPXLibrary::undefinedFCPXLibraryWithLibrary(m_library)),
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
            asset.setProject(m_undefinedProject);
    }

private:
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
        asset.setLiveFolder(folder ? folder : m_undefinedLiveFolder);
        if (folder) {
            asset.setLiveSubFolder(lookUp(m_subFolders, folder->id(), document[Node::LiveSubFolder],
                                          [&](const QString& id) { return folder->subFolderWithID(id); }));
        }
    }

    void resolveMirror(DXAsset& asset, const NodeIDs& document) const
    {
        const FCPXLibraryPtr mirrored = m_library->fcpxLibraryWithID(document[Node::FCPXLibrary]);
        asset.setFcpxLibrary(mirrored ? mirrored : m_undefinedFCPXLibrary);
        const FCPXEventPtr event = mirrored ? mirrored->fcpxEventWithID(document[Node::FCPXEvent]) : nullptr;
        asset.setFcpxEvent(event);
        if (const QString& multicamID = document[Node::FCPXMulticam]; event && !multicamID.isEmpty())
            asset.setFcpxMulticam(event->fcpxMulticamWithID(multicamID));
    }

    const LibraryPtr m_library;
    const ProjectPtr m_undefinedProject;
    const LiveFolderPtr m_undefinedLiveFolder;
    const FCPXLibraryPtr m_undefinedFCPXLibrary;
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

/// Reads a reply of JSON in one pass, into the values that `json::parse` makes of it, except for the documents of
/// its "items", each of which becomes an asset made from the members that it reads, with the document's text.
///
/// The reply is checked and parsed whole by simdjson's DOM reader, with the kernel chosen for the processor at run
/// time, and its values are then walked in order beside the places in the text where each begins, which the reader's
/// first stage found: a number is read from its own text, as `json::parse` reads it, and each document's text is the
/// run from its opening brace to its closing one.
class ReplyReader {
public:
    /// The reply's members but its items, and its assets with the IDs of their nodes; false where it can't be read
    /// so (which `json::parse` then decides).
    bool read(const QByteArray& body, QVariantMap& head, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        // One reader keeps its room, about fourteen bytes for each of the text's, from one reply to the next, for
        // replies as long as a search reads once it has come; a reply read while it is busy, as pages seldom are
        // side by side, or a longer one, has a reader of its own.
        constexpr size_t kMostKept = 256 * 1024;
        static std::mutex keptInUse;
        static simdjson::dom::parser kept;
        std::unique_lock<std::mutex> inUse;
        if (size_t(body.size()) <= kMostKept)
            inUse = std::unique_lock(keptInUse, std::try_to_lock);
        std::optional<simdjson::dom::parser> once;
        simdjson::dom::parser& parser = inUse.owns_lock() ? kept : once.emplace();
        simdjson::dom::element root;
        simdjson::dom::object members;
        if (parser.parse(body.constData(), size_t(body.size()), false).get(root) || root.get_object().get(members))
            return false;
        if (!walkFrom(parser, body.constData()))
            return false;

        bool hasItems = false;
        opening();
        for (const auto [key, value] : members) {
            m_at += 2; // the name and its colon
            if (key == "items") {
                simdjson::dom::array items;
                if (hasItems || value.get_array().get(items) || !readItems(items, assets))
                    return false;
                hasItems = true;
            } else {
                std::optional<QVariant> read = valueOf(value);
                if (!read)
                    return false;
                head.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), std::move(*read));
            }
            ++m_at; // the comma, or the closing brace
        }
        // Every place has been passed, each as what it is.
        return m_at == m_end;
    }

    /// The assets of a text that holds a list of items alone, as `read` reads a reply's items. `list` has room for
    /// `kReplyPadding` bytes after it.
    bool readList(simdjson::dom::parser& parser, const std::string& list,
                  std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        simdjson::dom::element root;
        simdjson::dom::array items;
        if (parser.parse(list.data(), list.size(), false).get(root) || root.get_array().get(items) ||
            !walkFrom(parser, list.data()))
            return false;
        return readItems(items, assets) && m_at == m_end;
    }

private:
    /// Starts the walk at the first of the places that the parser's first stage found in `text`, which its
    /// implementation keeps for the second.
    bool walkFrom(const simdjson::dom::parser& parser, const char* text)
    {
        const auto& found = *parser.implementation;
        if (!found.structural_indexes || found.n_structural_indexes == 0)
            return false;
        m_text = text;
        m_at = found.structural_indexes.get();
        m_end = m_at + found.n_structural_indexes;
        return true;
    }

    bool readItems(simdjson::dom::array items, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        opening();
        for (const simdjson::dom::element item : items) {
            simdjson::dom::object fields;
            if (item.get_object().get(fields)) {
                // As read into values, such an item makes no asset.
                skip();
            } else if (!readItem(fields, assets)) {
                return false;
            }
            ++m_at;
        }
        return true;
    }

    bool readItem(simdjson::dom::object fields, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        const uint32_t start = *m_at;
        opening();
        DXAsset::ReadMembers members;
        for (const auto [key, value] : fields) {
            m_at += 2;
            if (const int member = DXAsset::readMemberIndex(key); member < 0)
                skip();
            else
                members[size_t(member)] = memberOf(value, start);
            ++m_at;
        }
        // The closing brace, which the walk has just passed.
        const uint32_t end = m_at[-1] + 1;
        if (m_text[start] != '{' || m_text[end - 1] != '}')
            return false;
        QByteArray text(m_text + start, end - start);
        NodeIDs ids = NodeIDs::of(members, text, m_recent);
        if (AssetPtr asset = DXAsset::assetWithDocumentText(std::move(text), members))
            assets.emplace_back(std::move(asset), std::move(ids));
        return true;
    }

    /// A member of the document whose text begins at `start`: its flag or whole number, or else the place of its
    /// JSON, which the asset reads when it is first asked for.
    DXAsset::ReadMember memberOf(simdjson::dom::element value, uint32_t start)
    {
        using Kind = DXAsset::ReadMember::Kind;
        using Type = simdjson::dom::element_type;
        switch (value.type()) {
        case Type::BOOL:
            ++m_at;
            return {.kind = Kind::Flag, .flag = value.get_bool().value_unsafe()};
        case Type::INT64:
            if (const int64_t whole = value.get_int64().value_unsafe(); whole != 0 || m_text[*m_at] != '-') {
                ++m_at;
                return {.kind = Kind::Whole, .whole = whole};
            }
            break;
        default:
            break;
        }
        const uint32_t from = *m_at;
        skip();
        return {.kind = Kind::Place, .place = {from - start, endOfValue() - from}};
    }

    /// Where the value just passed ends: after its closing brace or bracket, or before the blanks up to the place
    /// that follows it.
    uint32_t endOfValue() const
    {
        const char last = m_text[m_at[-1]];
        if (last == '}' || last == ']')
            return m_at[-1] + 1;
        uint32_t end = *m_at;
        while (isBlank(m_text[end - 1]))
            --end;
        return end;
    }

    static bool isBlank(char character)
    {
        return character == ' ' || character == '\n' || character == '\r' || character == '\t';
    }

    /// Passes the opening of an object or a list, and its closing too where it is empty.
    void opening()
    {
        const char closing = m_text[*m_at] == '{' ? '}' : ']';
        ++m_at;
        if (m_text[*m_at] == closing)
            ++m_at;
    }

    /// Passes a value that is not read: one place, or all those up to the closing of an object or a list. A text
    /// holds no places within it, so every brace or bracket at a place is one of the structure.
    void skip()
    {
        int depth = 0;
        do {
            const char structure = m_text[*m_at++];
            depth += int(structure == '{' || structure == '[') - int(structure == '}' || structure == ']');
        } while (depth > 0 && m_at != m_end);
    }

    /// The text of the number that begins at the place.
    QByteArrayView numberText() const
    {
        const char* const start = m_text + *m_at;
        const char* end = start;
        while ((*end >= '0' && *end <= '9') || *end == '-' || *end == '+' || *end == '.' || *end == 'e' || *end == 'E')
            ++end;
        return {start, end - start};
    }

    /// What `json::parse` makes of the value, passing its places; nothing where it is not read alike.
    std::optional<QVariant> valueOf(simdjson::dom::element value)
    {
        using Type = simdjson::dom::element_type;
        switch (value.type()) {
        case Type::STRING: {
            ++m_at;
            const std::string_view text = value.get_string().value_unsafe();
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        case Type::INT64: {
            // Only a zero may be written so that `json::parse` reads it otherwise: "-0" is a decimal there.
            if (const int64_t whole = value.get_int64().value_unsafe(); whole != 0 || m_text[*m_at] != '-') {
                ++m_at;
                return QVariant(qint64(whole));
            }
            [[fallthrough]];
        }
        case Type::UINT64:
        case Type::DOUBLE: {
            const QByteArrayView written = numberText();
            ++m_at;
            return json::number(written);
        }
        case Type::BOOL:
            ++m_at;
            return QVariant(value.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            ++m_at;
            return values::null();
        case Type::ARRAY: {
            opening();
            QVariantList list;
            for (const simdjson::dom::element element : simdjson::dom::array(value)) {
                std::optional<QVariant> read = valueOf(element);
                if (!read)
                    return std::nullopt;
                list.append(std::move(*read));
                ++m_at;
            }
            return list;
        }
        case Type::OBJECT: {
            opening();
            QVariantMap map;
            for (const auto [key, inner] : simdjson::dom::object(value)) {
                m_at += 2;
                std::optional<QVariant> read = valueOf(inner);
                if (!read)
                    return std::nullopt;
                map.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), std::move(*read));
                ++m_at;
            }
            return map;
        }
        }
        return std::nullopt;
    }

    const char* m_text = nullptr;
    const uint32_t* m_at = nullptr; ///< The place where the next value begins, or the structure that comes first.
    const uint32_t* m_end = nullptr;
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
        if (!m_reader.readList(m_parser, m_list, *assets))
            return false;
        read.append(QVariant::fromValue(ReadAssets(std::move(assets))));
        return true;
    }

private:
    std::string m_list;
    simdjson::dom::parser m_parser; ///< With its room, kept from one batch to the next.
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
