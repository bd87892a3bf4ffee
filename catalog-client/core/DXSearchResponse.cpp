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
    static NodeIDs of(const DXAsset::ReadMembers& members)
    {
        static const std::array<int, kNodeNames.size()> places = [] {
            std::array<int, kNodeNames.size()> found{};
            std::ranges::transform(kNodeNames, found.begin(),
                                   [](std::string_view name) { return DXAsset::readMemberIndex(name); });
            return found;
        }();
        NodeIDs ids;
        for (std::size_t node = 0; node < kNodeNames.size(); ++node)
            ids.m_ids[node] = DXCorvixUtil::stringValueFromObject(members[std::size_t(places[node])]);
        return ids;
    }
    const QString& operator[](Node node) const { return m_ids[std::size_t(node)]; }

private:
    std::array<QString, kNodeNames.size()> m_ids;
};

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
    /// Nodes by the IDs of their root and of themselves.
    template <typename Pointer>
    using Known = QHash<std::pair<QString, QString>, Pointer>;

    template <typename Pointer, typename Find>
    static Pointer lookUp(Known<Pointer>& known, const QString& rootID, const QString& id, Find find)
    {
        if (id.isEmpty())
            return nullptr;
        const auto found = known.constFind({rootID, id});
        return found != known.cend() ? *found : *known.insert({rootID, id}, find(id));
    }

    void resolveProject(DXAsset& asset, const NodeIDs& document)
    {
        const ProjectPtr project =
            lookUp(m_projects, {}, document[Node::Project], [&](const QString& id) { return projectWithID(id); });
        if (!project)
            return;
        asset.setProject(project);
        asset.setGroup(lookUp(m_projects, project->id(), document[Node::Group],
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
            asset.setLiveSubFolder(lookUp(m_folders, folder->id(), document[Node::LiveSubFolder],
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
    Known<LiveFolderPtr> m_folders;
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

namespace ondemand = simdjson::ondemand;

static_assert(DXSearchResponse::kReplyPadding >= simdjson::SIMDJSON_PADDING);

/// Reads a reply of JSON in one pass, into the values that `json::parse` makes of it, except for the documents of
/// its "items", each of which becomes an asset made from the members that it reads, with the document's text. Every
/// value is read, so that a reply that is not JSON is told as such, as it is by `json::parse`.
class ReplyReader {
public:
    /// The reply's members but its items, and its assets with the IDs of their nodes; false where it can't be read
    /// so (which `json::parse` then decides).
    bool read(const QByteArray& body, QVariantMap& head, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        // The reader keeps its room, about five bytes for each of the text's, from one reply to the next on each
        // thread, for replies of up to a megabyte.
        constexpr size_t kMostKept = 1024 * 1024;
        thread_local ondemand::parser kept;
        std::optional<ondemand::parser> once;
        ondemand::parser& parser = size_t(body.size()) <= kMostKept ? kept : once.emplace();
        ondemand::document document;
        ondemand::object members;
        if (parser.iterate(body.constData(), size_t(body.size()), size_t(body.capacity())).get(document) ||
            document.get_object().get(members))
            return false;
        bool hasItems = false;
        for (auto member : members) {
            std::string_view key;
            ondemand::value value;
            if (member.unescaped_key().get(key) || member.value().get(value))
                return false;
            if (key == "items") {
                ondemand::array items;
                if (hasItems || value.get_array().get(items) || !readItems(items, document, assets))
                    return false;
                hasItems = true;
                continue;
            }
            std::optional<QVariant> read = valueOf(value);
            if (!read)
                return false;
            head.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), std::move(*read));
        }
        // Nothing follows the reply.
        const char* rest = nullptr;
        return document.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
    }

    /// The assets of a text that holds a list of items alone, as `read` reads a reply's items. `list` has room for
    /// `kReplyPadding` bytes after it.
    bool readList(ondemand::parser& parser, const std::string& list, std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        ondemand::document document;
        ondemand::array items;
        if (parser.iterate(list.data(), list.size(), list.capacity()).get(document) ||
            document.get_array().get(items) || !readItems(items, document, assets))
            return false;
        const char* rest = nullptr;
        return document.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
    }

private:
    bool readItems(ondemand::array& items, ondemand::document& document,
                   std::vector<std::pair<AssetPtr, NodeIDs>>& assets)
    {
        for (auto element : items) {
            ondemand::value item;
            ondemand::json_type type{};
            if (element.get(item) || item.type().get(type))
                return false;
            if (type != ondemand::json_type::object) {
                // As read into values, such an item makes no asset.
                if (!isValid(item))
                    return false;
                continue;
            }
            const char* const start = item.raw_json_token().data();
            ondemand::object fields;
            if (item.get_object().get(fields))
                return false;
            DXAsset::ReadMembers members;
            int place = 0;
            for (auto field : fields) {
                std::string_view key;
                ondemand::value value;
                if (field.unescaped_key().get(key) || field.value().get(value))
                    return false;
                const int member = DXAsset::readMemberIndex(key, place);
                if (member < 0) {
                    if (!isValid(value))
                        return false;
                    continue;
                }
                std::optional<QVariant> read = valueOf(value, &m_recent[size_t(member)]);
                if (!read)
                    return false;
                members[size_t(member)] = std::move(*read);
            }
            const char* end = nullptr;
            if (document.current_location().get(end))
                return false;
            while (end > start && isBlank(end[-1]))
                --end;
            if (AssetPtr asset = DXAsset::assetWithDocumentText(QByteArray(start, end - start), members))
                assets.emplace_back(std::move(asset), NodeIDs::of(members));
        }
        return true;
    }

    static bool isBlank(char character)
    {
        return character == ' ' || character == '\n' || character == '\r' || character == '\t';
    }

    /// The last text of a member, which the next document mostly has again.
    struct Recent {
        std::string bytes;
        QString text;
    };

    /// What `json::parse` makes of the value; nothing where it is not JSON.
    static std::optional<QVariant> valueOf(ondemand::value value, Recent* recent = nullptr)
    {
        ondemand::json_type type{};
        if (value.type().get(type))
            return std::nullopt;
        switch (type) {
        case ondemand::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text))
                return std::nullopt;
            if (recent && recent->bytes == text)
                return recent->text;
            QString made = QString::fromUtf8(text.data(), qsizetype(text.size()));
            if (recent) {
                recent->bytes.assign(text);
                recent->text = made;
            }
            return made;
        }
        case ondemand::json_type::number: {
            std::string_view written = value.raw_json_token();
            while (!written.empty() && isBlank(written.back()))
                written.remove_suffix(1);
            ondemand::number number;
            if (value.get_number().get(number))
                return std::nullopt;
            return json::number(QByteArrayView(written.data(), qsizetype(written.size())));
        }
        case ondemand::json_type::boolean: {
            bool flag = false;
            if (value.get_bool().get(flag))
                return std::nullopt;
            return QVariant(flag);
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) || !isNull)
                return std::nullopt;
            return values::null();
        }
        case ondemand::json_type::array: {
            ondemand::array elements;
            if (value.get_array().get(elements))
                return std::nullopt;
            QVariantList list;
            for (auto element : elements) {
                ondemand::value inner;
                if (element.get(inner))
                    return std::nullopt;
                std::optional<QVariant> read = valueOf(inner);
                if (!read)
                    return std::nullopt;
                list.append(std::move(*read));
            }
            return list;
        }
        case ondemand::json_type::object: {
            // Rare among the members that are read: read by the reader of whole texts, which checks it too.
            ondemand::object object;
            std::string_view written;
            if (value.get_object().get(object) || object.raw_json().get(written))
                return std::nullopt;
            const auto read = json::parse(QByteArray(written.data(), qsizetype(written.size())));
            return read ? std::optional<QVariant>(*read) : std::nullopt;
        }
        }
        return std::nullopt;
    }

    /// Whether a value read as a `Kind` gives one.
    template <typename Kind, typename Read>
    static bool reads(Read read)
    {
        Kind kind{};
        return !std::move(read).get(kind);
    }

    /// Whether every member of an object or element of a list is JSON, `valueOf` giving the value of each.
    template <typename Items, typename Read, typename ValueOf>
    static bool isEachValid(Read read, ValueOf valueOf)
    {
        Items items;
        if (std::move(read).get(items))
            return false;
        for (auto item : items) {
            ondemand::value inner;
            if (!valueOf(item, inner) || !isValid(inner))
                return false;
        }
        return true;
    }

    /// Whether the value is JSON, as a member that is not read is checked, every value of it.
    static bool isValid(ondemand::value value)
    {
        ondemand::json_type type{};
        if (value.type().get(type))
            return false;
        switch (type) {
        case ondemand::json_type::object:
            return isEachValid<ondemand::object>(value.get_object(), [](auto field, ondemand::value& inner) {
                std::string_view key;
                return !field.unescaped_key().get(key) && !field.value().get(inner);
            });
        case ondemand::json_type::array:
            return isEachValid<ondemand::array>(
                value.get_array(), [](auto element, ondemand::value& inner) { return !element.get(inner); });
        case ondemand::json_type::string:
            return reads<std::string_view>(value.get_string());
        case ondemand::json_type::number:
            return reads<ondemand::number>(value.get_number());
        case ondemand::json_type::boolean:
            return reads<bool>(value.get_bool());
        case ondemand::json_type::null: {
            bool isNull = false;
            return !value.is_null().get(isNull) && isNull;
        }
        }
        return false;
    }

    std::array<Recent, DXAsset::kReadMemberCount> m_recent;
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
    ondemand::parser m_parser;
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
