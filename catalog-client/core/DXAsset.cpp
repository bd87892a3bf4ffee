/*
 * Turns catalog documents into asset records and back. A document arrives either as a map or as
 * JSON text whose members a reader has already located; `DocumentFields` hides the difference, so
 * that `readFields` fills a record from both. From a text, the strings, tags, dates and the
 * document map itself are made only when first asked for, under the record's mutex. That mutex is
 * not recursive: `document`, `made` and `makeUnreadFields` need it held, while `containerIDs`,
 * `library` and `readFields` take it themselves and must be called without it. Setters built on
 * `setAndStore` change a field and its entry in the document together, and drop the kept text.
 */
#include "catalog-client/core/DXAsset.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/DateNumber.h"
#include "platform/Json.h"
#include "platform/Values.h"

#include <list>

using namespace Qt::StringLiterals;

namespace client {
namespace {

// Inclusive bounds in degrees. Only `readFields` applies them; `setLatitude`, `setLongitude` and
// `setHasLocation` store what they are given.
constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

// What the document of a record holds before it has been read from the catalog. `readFields`
// replaces the map whole, so none of these defaults fills a gap in a document that was read.
const QVariantMap& newRecordMetaData()
{
    static const QVariantMap defaults{
        {"trash", false}, {"colorlabel", 0}, {"flagged", 0}, {"rating", 0}, {"importstatus", 0}};
    return defaults;
}

// A null node gives an empty text, so `containerIDs` can write its keys without testing the nodes
// first.
template <typename Node>
QString idOf(const std::shared_ptr<Node>& node)
{
    return node ? node->id() : QString();
}

template <typename Node>
LibraryPtr libraryOf(const std::shared_ptr<Node>& node)
{
    return node ? node->library() : nullptr;
}

/// The fields of a document that an asset reads.
enum class Field : std::uint8_t {
    Id,
    Name,
    OriginID,
    FrameioID,
    Type,
    FileSize,
    FileExtension,
    CreateDate,
    ModifyDate,
    MasterPath,
    ThumbnailPath,
    PreviewPath,
    CatalogPath,
    HasPreview,
    HasCatalog,
    VersionThumbnail,
    Trash,
    ColorLabel,
    Flagged,
    Rating,
    Tags,
    WantReview,
    Calendar,
    Latitude,
    Longitude,
    HasLocation,
    ImportStatus,
    ImportDate,
    UpdateDate,
    ImportType,
    Importer,
    ImporterDescription,
    ImportDiskLabel,
    ImportVolume,
    ImportFromPath,
    Duplicated,
    IsLiveFolder,
    IsFCPXLibrary,
    // Then the IDs of the tree nodes, which `extractAssetInfo` links, in the order of `DXAsset::kTreeNodeNames`.
    TreeNodes,
    // 38 fields come before `TreeNodes` and 7 tree nodes follow, which makes 45.
    Count = TreeNodes + std::size_t(DXAsset::TreeNode::Count)
};

constexpr auto kFieldCount = std::size_t(Field::Count);
// `ReadMembers` in the header is sized by a literal, as this enum is not visible there. A field
// added here needs that literal raised too, or the build stops.
static_assert(kFieldCount == DXAsset::kReadMemberCount);

// The names stand in the order of `Field`, because every lookup uses the enum's value as the
// index. An entry added to one and not at the same position in the other would make fields read
// each other's members.
const std::array<QString, kFieldCount>& fieldNames()
{
    static const std::array<QString, kFieldCount> names = [] {
        std::array<QString, kFieldCount> all{
            u"_id"_s,
            u"name"_s,
            u"originid"_s,
            u"frameio_id"_s,
            u"type"_s,
            u"filesize"_s,
            u"fileext"_s,
            u"createdate"_s,
            u"modifydate"_s,
            u"masterpath"_s,
            u"thumbnailpath"_s,
            u"previewpath"_s,
            u"catalogpath"_s,
            u"haspreview"_s,
            u"hascatalog"_s,
            u"versionthumbnail"_s,
            u"trash"_s,
            u"colorlabel"_s,
            u"flagged"_s,
            u"rating"_s,
            u"tags"_s,
            u"wantreview"_s,
            u"calendar"_s,
            u"latitude"_s,
            u"longitude"_s,
            u"haslocation"_s,
            u"importstatus"_s,
            u"importdate"_s,
            u"updatedate"_s,
            u"importtype"_s,
            u"importer"_s,
            u"importerdesc"_s,
            u"importdisklabel"_s,
            u"importvolume"_s,
            u"importfrompath"_s,
            u"duplicated"_s,
            u"islivefolder"_s,
            u"isfcpxlibrary"_s,
        };
        // Fills the last seven places, 38 to 44: "project" goes to 38 and "fcpx_multicam_uid" to
        // 44.
        for (std::size_t node = 0; node < DXAsset::kTreeNodeNames.size(); ++node) {
            const std::string_view name = DXAsset::kTreeNodeNames[node];
            all[std::size_t(Field::TreeNodes) + node] = QString::fromLatin1(name.data(), qsizetype(name.size()));
        }
        return all;
    }();
    return names;
}

/// The fields in the order of their names, which is the order of a document's keys.
const std::array<Field, kFieldCount>& fieldsByName()
{
    static const std::array<Field, kFieldCount> order = [] {
        std::array<Field, kFieldCount> fields{};
        for (std::size_t field = 0; field < kFieldCount; ++field)
            fields[field] = Field(field);
        // This has to be the order in which `QVariantMap` keeps its keys, by UTF-16 code unit, or
        // the walk in `DocumentFields` would pass keys by. "_id" comes first, as the underscore
        // sorts before the lower-case letters.
        std::ranges::sort(fields, [](Field one, Field other) {
            return fieldNames()[std::size_t(one)] < fieldNames()[std::size_t(other)];
        });
        return fields;
    }();
    return order;
}

/// The fields by their names as bytes, in a table that a name's length and three of its bytes index: a page reads
/// 32 or more names of each of its documents.
class FieldsByBytes {
public:
    FieldsByBytes()
    {
        for (std::size_t field = 0; field < kFieldCount; ++field) {
            // The slots hold views into these bytes, so the bytes are stored first and stay
            // unchanged as long as the table lives.
            m_bytes[field] = fieldNames()[field].toUtf8();
            const std::string_view name(m_bytes[field].constData(), size_t(m_bytes[field].size()));
            std::size_t slot = slotOf(name);
            // On a collision the name goes to the next free slot, wrapping at the end. `find`
            // probes in the same sequence, so a name is met before the first empty slot.
            while (!m_slots[slot].name.empty())
                slot = (slot + 1) % kSlots;
            m_slots[slot] = {name, int(field)};
        }
    }

    /// The field of that name; -1 for none.
    int find(std::string_view name) const
    {
        // `slotOf` reads the first and the last byte, so an empty name must not reach it.
        if (name.empty())
            return -1;
        // The loop ends without a counter because 45 names in 128 slots leave empty ones. An empty
        // slot means that the name is unknown; a filled one is compared in full, as different
        // names can share a slot.
        for (std::size_t slot = slotOf(name);; slot = (slot + 1) % kSlots) {
            const Slot& entry = m_slots[slot];
            if (entry.name.empty())
                return -1;
            if (entry.name == name)
                return entry.field;
        }
    }

private:
    static constexpr std::size_t kSlots = 128; // nearly three times the fields, so that a name is mostly one look
    // For "_id" the sum is 3 * 131 + 95 * 31 + 105 * 7 + 100 = 4173, which gives slot 77 of 128.
    // The bytes are taken as unsigned, so that one above 127 cannot turn into a huge index term.
    static std::size_t slotOf(std::string_view name)
    {
        const auto byte = [&](std::size_t at) { return std::size_t(static_cast<unsigned char>(name[at])); };
        return (name.size() * 131 + byte(0) * 31 + byte(name.size() / 2) * 7 + byte(name.size() - 1)) % kSlots;
    }

    struct Slot {
        std::string_view name;
        int field = -1;
    };
    std::array<QByteArray, kFieldCount> m_bytes;
    std::array<Slot, kSlots> m_slots{};
};

/// What `json::parse` gives for the value whose JSON lies at `place` in a document's text.
QVariant valueAt(QByteArrayView text, DXAsset::TextPlace place)
{
    // `place` must lie within `text`, since `sliced` does not accept a range beyond the end. JSON
    // that cannot be read gives an invalid value, the same as a missing member.
    return json::value(text.sliced(place.offset, place.size)).value_or(QVariant());
}

} // namespace

/// The values of the fields in a document, found in one walk along its keys beside the fields' names, both in order:
/// a lookup of each field compares it with several keys, which took about a third of the time to make an asset.
class DXAsset::DocumentFields {
public:
    // Keeps pointers into `document`, which must outlive this object unchanged. With the keys
    // "_id", "color" and "name", the field "calendar" moves the walk on to "color", which sorts
    // after it, so the field stays null; "colorlabel" then moves it on to "name", where the field
    // "name" finds its value. Once the keys run out, the remaining fields stay null, which means
    // missing.
    explicit DocumentFields(const QVariantMap& document)
    {
        auto entry = document.cbegin();
        const auto end = document.cend();
        for (const Field field : fieldsByName()) {
            const QString& name = fieldNames()[std::size_t(field)];
            int order = 0;
            while (entry != end && (order = entry.key().compare(name)) < 0)
                ++entry;
            if (entry == end)
                break;
            if (order == 0)
                m_values[std::size_t(field)] = &entry.value();
        }
    }

    /// Those of a document's text, as its reader found them.
    DocumentFields(const ReadMembers& members, const QByteArray& text) : m_text(text), m_members(&members) {}

    using Kind = ReadMember::Kind;
    /// The field as the reader of the text found it; null for fields of a document.
    const ReadMember* member(Field field) const { return m_members ? &(*m_members)[std::size_t(field)] : nullptr; }
    // A member whose JSON is null counts as contained, because the reader records it as a `Place`.
    bool contains(Field field) const
    {
        const ReadMember* read = member(field);
        return read ? read->kind != Kind::Missing : m_values[std::size_t(field)] != nullptr;
    }
    /// Where the field's JSON lies in the document's text, where its reader left it there.
    TextPlace place(Field field) const
    {
        const ReadMember* read = member(field);
        return read && read->kind == Kind::Place ? read->place : TextPlace();
    }
    bool isText(Field field) const
    {
        // A place begins at the value's first byte, so a quotation mark there tells a text from a
        // list, a map, a number or null without parsing it.
        const TextPlace at = place(field);
        return at.size != 0 ? m_text[at.offset] == '"' : values::isText((*this)[field]);
    }
    /// The field's value, as `json::parse` gives it.
    const QVariant& operator[](Field field) const
    {
        // The reference lives as long as this object. For a text's members, each call makes a new
        // value, and a `Place` is parsed again each time, so callers ask once per field.
        const ReadMember* read = member(field);
        if (!read) {
            const QVariant* value = m_values[std::size_t(field)];
            return value ? *value : m_missing;
        }
        switch (read->kind) {
        case Kind::Missing:
            return m_missing;
        case Kind::Flag:
            return m_made.emplace_back(read->flag);
        case Kind::Whole:
            return m_made.emplace_back(read->whole);
        case Kind::Place:
            return m_made.emplace_back(valueAt(m_text, read->place));
        }
        return m_missing;
    }

private:
    std::array<const QVariant*, kFieldCount> m_values{};
    QByteArrayView m_text;
    const ReadMembers* m_members = nullptr;
    // A list keeps its elements where they are, so references given out earlier stay valid as more
    // values are made; a vector would move them when it grows. It is mutable because the lookup is
    // const.
    mutable std::list<QVariant> m_made; ///< Those of the reader's members that are asked for as values.
    const QVariant m_missing;
};

DXAsset::DXAsset() : m_metaData(newRecordMetaData()) {}

// The table is built on the first call, which C++ makes safe when several threads arrive at once,
// and is only read afterwards.
int DXAsset::readMemberIndex(std::string_view name)
{
    static const FieldsByBytes fields;
    return fields.find(name);
}

// The places in `members` must have been found in this same `text`. `fields` only views its bytes;
// moving the array on into the record hands over the buffer without copying it, so the view still
// holds while `readFields` parses from it.
AssetPtr DXAsset::assetWithDocumentText(QByteArray text, const ReadMembers& members)
{
    const DocumentFields fields(members, text);
    if (!fields.isText(Field::Id) || !fields.isText(Field::Name))
        return nullptr;
    auto asset = std::make_shared<DXAsset>();
    asset->readFields(fields, {}, std::move(text));
    // As in `setAssetDictionary`, a record without tree nodes has no library whose files it would tag.
    return asset;
}

QVariantMap DXAsset::metaDataDictionary() const
{
    const std::scoped_lock lock(m_mutex);
    return document();
}

// Replaces the document only: the fields keep their values, even where the new map says otherwise.
// Those still unread are made first, because their places point into the text that is dropped
// here.
void DXAsset::setMetaDataDictionary(const QVariantMap& value)
{
    const std::scoped_lock lock(m_mutex);
    makeUnreadFields();
    m_metaData = value;
    m_metaText.clear();
    m_readText.clear();
    m_findings.clear();
}

// Gives the map that changes are written to. The first call on a record made from a text pays for
// parsing all of it; later calls find `m_metaText` empty and return at once. The reference must
// not be used after the lock is released.
QVariantMap& DXAsset::document() const
{
    if (!m_metaText.isEmpty()) {
        // Has to come before the text goes, as the unread fields hold only offsets into it.
        makeUnreadFields();
        // The text was read whole when the record was made from it, so it reads again as it did then.
        m_metaData = json::parseObject(m_metaText).valueOr({});
        m_metaText = QByteArray();
        // The findings go in last, so that they win over a key of the same name in the text.
        // Emptying them matters too: from now on `setFinding` writes straight into the map.
        m_metaData.insert(std::exchange(m_findings, QVariantMap()));
    }
    return m_metaData;
}

// A size of 0 can serve as the mark for "already made", since no JSON value is that short: even an
// empty text takes two bytes for its quotation marks. Storing the value with an empty place makes
// the parsing happen once.
const QString& DXAsset::made(Unread<QString>& field) const
{
    if (field.place.size != 0)
        field = {DXCorvixUtil::stringValueFromObject(valueAt(m_metaText, field.place)), {}};
    return field.value;
}

const QStringList& DXAsset::made(Unread<QStringList>& field) const
{
    if (field.place.size != 0)
        field = {QVariant(DXCorvixUtil::arrayValueFromObject(valueAt(m_metaText, field.place))).toStringList(), {}};
    return field.value;
}

// The number is kept in the field itself and not as a place in the text, so a date can still be
// made after the text is gone.
const QDateTime& DXAsset::made(UnreadDate& field) const
{
    if (field.number)
        field = {datenumber::toDate(*field.number), std::nullopt};
    return field.value;
}

// Must name every `Unread` member of the class. One left out would later be parsed from an empty
// text at its old offset. The dates are not here because they do not depend on the text.
void DXAsset::makeUnreadFields() const
{
    for (Unread<QString>* field : {&m_id, &m_name, &m_originID, &m_frameioID, &m_fileExtension, &m_masterPath,
                                   &m_thumbnailPath, &m_previewPath, &m_catalogPath, &m_calendarEventID, &m_importer,
                                   &m_importerDesc, &m_importDiskLabel, &m_importVolume, &m_importFromPath})
        made(*field);
    made(m_tags);
}

AssetPtr DXAsset::assetWithName(const QString& name)
{
    auto asset = std::make_shared<DXAsset>();
    asset->setName(name);
    return asset;
}

AssetPtr DXAsset::assetWithDictionary(const QVariantMap& document)
{
    auto asset = std::make_shared<DXAsset>();
    return asset->setAssetDictionary(document) ? asset : nullptr;
}

// Both texts are tested before anything is written, so a refused document leaves the record as it
// was.
bool DXAsset::setAssetDictionary(const QVariantMap& document)
{
    if (!values::isText(document.value(u"_id"_s)) || !values::isText(document.value(u"name"_s)))
        return false;
    readFields(DocumentFields(document), document, {});
    // `readFields` sets no tree node, so a record just made has no library and its master file is
    // not tagged; a refresh of one already linked does tag it. This runs after `readFields` has
    // released the lock, which `library`, `tags` and `colorType` each take again.
    if (library()) {
        updateTags(tags());
        updateColorLabel(colorType());
    }
    return true;
}

void DXAsset::readFields(const DocumentFields& fields, QVariantMap document, QByteArray documentText)
{
    // The reader of a document's text leaves its texts, lists and maps there, each read when it is first asked for;
    // its flags and whole numbers are read as they are.
    using Kind = ReadMember::Kind;
    // A member with a place is left for `made` to parse. Any other member from a reader is
    // missing, a flag or a whole number, and gives an empty text.
    const auto text = [&](Field field) -> Unread<QString> {
        const TextPlace place = fields.place(field);
        if (place.size != 0)
            return {QString(), place};
        return {fields.member(field) ? QString() : DXCorvixUtil::stringValueFromObject(fields[field]), {}};
    };
    // A whole number counts as true unless it is 0, and a missing member is false. Only a `Place`,
    // or a field of a document map, goes through the general conversion.
    const auto flag = [&](Field field) {
        if (const ReadMember* read = fields.member(field); read && read->kind != Kind::Place)
            return read->kind == Kind::Flag ? read->flag : read->kind == Kind::Whole && read->whole != 0;
        return DXCorvixUtil::boolValueFromObject(fields[field]);
    };
    const auto integer = [&](Field field) {
        // Kept once, so that a missing member gets the same result as an invalid value does in a
        // document map, without a conversion for each record.
        static const qint64 missing = DXCorvixUtil::integerValueFromObject({});
        if (const ReadMember* read = fields.member(field); read && read->kind != Kind::Place)
            return read->kind == Kind::Whole ? read->whole : read->kind == Kind::Flag ? qint64(read->flag) : missing;
        return DXCorvixUtil::integerValueFromObject(fields[field]);
    };
    // A whole 48 is converted directly to 48.0, while 48.85 is no whole number, so its place is
    // parsed here at once and not later.
    const auto decimal = [&](Field field) {
        static const double missing = DXCorvixUtil::doubleValueFromObject({});
        if (const ReadMember* read = fields.member(field); read && read->kind != Kind::Place)
            return read->kind == Kind::Whole  ? double(read->whole)
                   : read->kind == Kind::Flag ? double(read->flag)
                                              : missing;
        return DXCorvixUtil::doubleValueFromObject(fields[field]);
    };
    // A 64-bit whole number is only noted, and `made` turns it into a date when it is asked for.
    // Anything else, a missing member included, is converted at once.
    const auto date = [&](Field field) -> UnreadDate {
        if (const ReadMember* read = fields.member(field); read && read->kind == Kind::Whole)
            return {QDateTime(), read->whole};
        const QVariant& value = fields[field];
        if (value.typeId() == QMetaType::LongLong)
            return {QDateTime(), value.toLongLong()};
        return {DXCorvixUtil::dateFromNumber(value), std::nullopt};
    };
    const auto list = [&](Field field) -> Unread<QStringList> {
        const TextPlace place = fields.place(field);
        if (place.size != 0)
            return {QStringList(), place};
        return {QVariant(DXCorvixUtil::arrayValueFromObject(fields[field])).toStringList(), {}};
    };

    const std::scoped_lock lock(m_mutex);
    // The old text can go without `makeUnreadFields`, as each field that might still point into it
    // is assigned anew below. Moving `document` does not disturb `fields`, which points into the
    // caller's map and not into this copy.
    m_metaData = std::move(document);
    m_metaText = std::move(documentText);
    // Shares the bytes with `m_metaText` and outlives it: reading the document empties that one,
    // while this one stays until a change to the document clears it. It is empty for a record read
    // from a map.
    m_readText = m_metaText;
    m_findings.clear();
    m_id = text(Field::Id);
    m_name = text(Field::Name);
    m_originID = text(Field::OriginID);
    m_frameioID = text(Field::FrameioID);

    m_type = static_cast<AssetType>(integer(Field::Type));
    m_fileSize = integer(Field::FileSize);
    m_fileExtension = text(Field::FileExtension);
    m_createDate = date(Field::CreateDate);
    m_modifyDate = date(Field::ModifyDate);

    m_masterPath = text(Field::MasterPath);
    m_thumbnailPath = text(Field::ThumbnailPath);
    m_previewPath = text(Field::PreviewPath);
    m_catalogPath = text(Field::CatalogPath);
    m_hasPreview = flag(Field::HasPreview);
    m_hasCatalog = flag(Field::HasCatalog);
    // A negative version in the document becomes 0.
    m_versionThumbnail = std::max<qint64>(0, integer(Field::VersionThumbnail));

    m_isDeleted = flag(Field::Trash);
    m_colorType = static_cast<ColorLabel>(integer(Field::ColorLabel));
    m_flagged = flag(Field::Flagged);
    m_rating = static_cast<int>(integer(Field::Rating));
    m_tags = list(Field::Tags);
    m_wantReview = flag(Field::WantReview);
    m_calendarEventID = text(Field::Calendar);

    m_latitude = decimal(Field::Latitude);
    m_longitude = decimal(Field::Longitude);
    // Needs both coordinates read first. A latitude of 91 makes the record one without a location,
    // whatever the flag says, and so does a value that is not a number, since its comparison
    // fails. The coordinates themselves are kept as read.
    m_hasLocation =
        flag(Field::HasLocation) && std::abs(m_latitude) <= kMaxLatitude && std::abs(m_longitude) <= kMaxLongitude;

    // A document without this key leaves the status alone: `Succeeded` for a new record, the
    // earlier value on a refresh. Converting the missing value would overwrite it.
    if (fields.contains(Field::ImportStatus))
        m_importStatus = static_cast<ImportStatus>(integer(Field::ImportStatus));
    m_importDate = date(Field::ImportDate);
    m_updateDate = date(Field::UpdateDate);
    m_importType = static_cast<ImportType>(integer(Field::ImportType));
    m_importer = text(Field::Importer);
    m_importerDesc = text(Field::ImporterDescription);
    m_importDiskLabel = text(Field::ImportDiskLabel);
    m_importVolume = text(Field::ImportVolume);
    m_importFromPath = text(Field::ImportFromPath);
    m_isDuplicated = flag(Field::Duplicated);
    m_isLiveFolder = flag(Field::IsLiveFolder);
    m_isFCPXLibrary = flag(Field::IsFCPXLibrary);
}

QVariantMap DXAsset::assetDictionary() const
{
    // Called before the lock is taken, because it takes the same lock itself and would otherwise
    // wait for it forever.
    QVariantMap document = containerIDs();
    const std::scoped_lock lock(m_mutex);
    document.insert({
        {"originid", made(m_originID)},
        {"frameio_id", made(m_frameioID)},
        {"name", made(m_name)},
        {"type", static_cast<qint64>(m_type)},
        {"masterpath", made(m_masterPath)},
        {"thumbnailpath", made(m_thumbnailPath)},
        {"previewpath", made(m_previewPath)},
        {"catalogpath", made(m_catalogPath)},
        {"trash", m_isDeleted},
        {"wantreview", m_wantReview},
        {"fileext", made(m_fileExtension)},
        {"filesize", m_fileSize},
        {"tags", made(m_tags)},
        {"createdate", DXCorvixUtil::dateNumberFromDate(made(m_createDate))},
        {"modifydate", DXCorvixUtil::dateNumberFromDate(made(m_modifyDate))},
        {"importdate", DXCorvixUtil::dateNumberFromDate(made(m_importDate))},
        {"updatedate", DXCorvixUtil::dateNumberFromDate(made(m_updateDate))},
        {"colorlabel", static_cast<qint64>(m_colorType)},
        {"mediainfo", m_mediaInfo},
        {"flagged", m_flagged},
        {"rating", m_rating},
        {"calendar", made(m_calendarEventID)},
        {"hascatalog", m_hasCatalog},
        {"haslocation", m_hasLocation},
        {"importstatus", static_cast<qint64>(m_importStatus)},
        {"importer", made(m_importer)},
        {"importerdesc", made(m_importerDesc)},
        {"importtype", static_cast<qint64>(m_importType)},
        {"duplicated", m_isDuplicated ? 1 : 0},
        {"islivefolder", m_isLiveFolder},
        {"isfcpxlibrary", m_isFCPXLibrary},
    });
    // A record without an ID leaves the key out, so that no empty "_id" is written.
    if (const QString& id = made(m_id); !id.isEmpty())
        document.insert("_id", id);
    // Each later insert replaces equal keys, so a gathered fact wins over a field of the same
    // name, `m_redInfo` wins over `m_xmpMeta`, and the coordinates win over both.
    document.insert(m_xmpMeta);
    document.insert(m_redInfo);
    if (m_hasLocation)
        document.insert({{"latitude", m_latitude}, {"longitude", m_longitude}});
    return document;
}

// All seven keys are present in the result, and those of the trees that do not apply hold empty
// texts. Exactly one flag set chooses the live folder or the Final Cut Pro library; none or both
// choose the project, the same choice as in `library`.
QVariantMap DXAsset::containerIDs() const
{
    const std::scoped_lock lock(m_mutex);
    const bool inLiveFolder = m_isLiveFolder && !m_isFCPXLibrary;
    const bool inMirror = m_isFCPXLibrary && !m_isLiveFolder;
    const bool inProject = !inLiveFolder && !inMirror;
    const auto idIf = [](bool applies, const auto& node) { return applies ? idOf(node) : QString(); };
    return {
        {"project", idIf(inProject, m_project)},
        {"group", idIf(inProject, m_group)},
        {"livefolder", idIf(inLiveFolder, m_liveFolder)},
        {"livesubfolder", idIf(inLiveFolder, m_liveSubFolder)},
        {"fcpx_library", idIf(inMirror, m_fcpxLibrary)},
        {"fcpx_event", idIf(inMirror, m_fcpxEvent)},
        {"fcpx_multicam_uid", idIf(inMirror, m_fcpxMulticam)},
    };
}

QVariant DXAsset::metaValue(QStringView keyPath) const
{
    QVariantMap document;
    {
        const std::scoped_lock lock(m_mutex);
        // A finding is answered without reading the text, as the browser asks for them of every asset of a page.
        if (!m_metaText.isEmpty()) {
            if (const auto finding = m_findings.constFind(keyPath.toString()); finding != m_findings.cend())
                return *finding;
        }
        // Takes a copy, which shares its data with the original, so that the path is walked after
        // the lock is released.
        document = this->document();
    }
    return values::atPath(document, keyPath);
}

// Changes the document but not the record's fields: a value stored at "rating" does not show in
// `rating()`. The kept text is dropped, as it no longer matches the document.
void DXAsset::setMetaValue(const QVariant& value, QStringView keyPath)
{
    if (!value.isValid() || keyPath.isEmpty())
        return;
    const std::scoped_lock lock(m_mutex);
    values::setAtPath(document(), keyPath, value);
    m_readText.clear();
}

void DXAsset::setFinding(const QVariant& value, const QString& key)
{
    if (!value.isValid() || key.isEmpty())
        return;
    // With the text still unread, the value waits in `m_findings` until `document` merges it;
    // otherwise it goes into the map directly. A later `readFields` discards it in both cases, so
    // it has to be set again after a refresh.
    const std::scoped_lock lock(m_mutex);
    (m_metaText.isEmpty() ? m_metaData : m_findings).insert(key, value);
}

QByteArray DXAsset::readText() const
{
    const std::scoped_lock lock(m_mutex);
    return m_readText;
}

LibraryPtr DXAsset::library() const
{
    const std::scoped_lock lock(m_mutex);
    // Equal flags, both clear or both set, mean the project's tree.
    if (m_isLiveFolder == m_isFCPXLibrary)
        return libraryOf(m_project);
    return m_isLiveFolder ? libraryOf(m_liveFolder) : libraryOf(m_fcpxLibrary);
}

// Field and document change under one lock, so no other thread sees one without the other:
// `setRating(3)` sets `m_rating` to 3 and "rating" to 3 in one step. `document` parses a text that
// is still unread, so the first such setter on a record bears that cost. `stored` is separate from
// `value` because the map holds enums as numbers.
template <typename Stored, typename T>
void DXAsset::setAndStore(Stored& field, const T& value, const QString& key, const QVariant& stored)
{
    const std::scoped_lock lock(m_mutex);
    QVariantMap& record = document();
    assign(field, value);
    record.insert(key, stored);
    m_readText.clear();
}

void DXAsset::setName(const QString& value)
{
    setAndStore(m_name, value, "name", value);
}

void DXAsset::setImportStatus(ImportStatus value)
{
    setAndStore(m_importStatus, value, "importstatus", static_cast<qint64>(value));
}

void DXAsset::setIsDeleted(bool value)
{
    setAndStore(m_isDeleted, value, "trash", value);
}

void DXAsset::setRating(int value)
{
    setAndStore(m_rating, value, "rating", value);
}

void DXAsset::setFlagged(bool value)
{
    // Stored as 1 or 0, the form that the defaults of a new record use for this key.
    setAndStore(m_flagged, value, "flagged", value ? 1 : 0);
}

void DXAsset::setColorType(ColorLabel value)
{
    // Called without the lock held. Its result is not looked at, so the record takes the colour
    // even when the master file cannot be reached.
    updateColorLabel(value);
    setAndStore(m_colorType, value, "colorlabel", static_cast<qint64>(value));
}

void DXAsset::setTags(const QStringList& value)
{
    if (value.isEmpty())
        return set(m_tags, value);
    updateTags(value);
    setAndStore(m_tags, value, "tags", value);
}

} // namespace client
