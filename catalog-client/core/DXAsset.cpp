#include "catalog-client/core/DXAsset.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Values.h"

using namespace Qt::StringLiterals;

namespace client {
namespace {

constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

const QVariantMap& newRecordMetaData()
{
    static const QVariantMap defaults{
        {"trash", false}, {"colorlabel", 0}, {"flagged", 0}, {"rating", 0}, {"importstatus", 0}};
    return defaults;
}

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

} // namespace

DXAsset::DXAsset() : m_metaData(newRecordMetaData()) {}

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

bool DXAsset::setAssetDictionary(const QVariantMap& document)
{
    if (!values::isText(document.value(u"_id"_s)) || !values::isText(document.value(u"name"_s)))
        return false;
    readFields(document);
    if (library()) {
        updateTags(tags());
        updateColorLabel(colorType());
    }
    return true;
}

void DXAsset::readFields(const QVariantMap& document)
{
    const auto text = [&](const QString& key) { return DXCorvixUtil::stringValueFromObject(document.value(key)); };
    const auto flag = [&](const QString& key) { return DXCorvixUtil::boolValueFromObject(document.value(key)); };
    const auto integer = [&](const QString& key) { return DXCorvixUtil::integerValueFromObject(document.value(key)); };
    const auto decimal = [&](const QString& key) { return DXCorvixUtil::doubleValueFromObject(document.value(key)); };
    const auto date = [&](const QString& key) { return DXCorvixUtil::dateFromNumber(document.value(key)); };

    const std::scoped_lock lock(m_mutex);
    m_metaData = document;
    m_id = text(u"_id"_s);
    m_name = text(u"name"_s);
    m_originID = text(u"originid"_s);
    m_frameioID = text(u"frameio_id"_s);

    m_type = static_cast<AssetType>(integer(u"type"_s));
    m_fileSize = integer(u"filesize"_s);
    m_fileExtension = text(u"fileext"_s);
    m_createDate = date(u"createdate"_s);
    m_modifyDate = date(u"modifydate"_s);

    m_masterPath = text(u"masterpath"_s);
    m_thumbnailPath = text(u"thumbnailpath"_s);
    m_previewPath = text(u"previewpath"_s);
    m_catalogPath = text(u"catalogpath"_s);
    m_hasPreview = flag(u"haspreview"_s);
    m_hasCatalog = flag(u"hascatalog"_s);
    m_versionThumbnail = std::max<qint64>(0, integer(u"versionthumbnail"_s));

    m_isDeleted = flag(u"trash"_s);
    m_colorType = static_cast<ColorLabel>(integer(u"colorlabel"_s));
    m_flagged = flag(u"flagged"_s);
    m_rating = static_cast<int>(integer(u"rating"_s));
    m_tags = QVariant(DXCorvixUtil::arrayValueFromObject(document.value(u"tags"_s))).toStringList();
    m_wantReview = flag(u"wantreview"_s);
    m_calendarEventID = text(u"calendar"_s);

    m_latitude = decimal(u"latitude"_s);
    m_longitude = decimal(u"longitude"_s);
    m_hasLocation =
        flag(u"haslocation"_s) && std::abs(m_latitude) <= kMaxLatitude && std::abs(m_longitude) <= kMaxLongitude;

    if (document.contains(u"importstatus"_s))
        m_importStatus = static_cast<ImportStatus>(integer(u"importstatus"_s));
    m_importDate = date(u"importdate"_s);
    m_updateDate = date(u"updatedate"_s);
    m_importType = static_cast<ImportType>(integer(u"importtype"_s));
    m_importer = text(u"importer"_s);
    m_importerDesc = text(u"importerdesc"_s);
    m_importDiskLabel = text(u"importdisklabel"_s);
    m_importVolume = text(u"importvolume"_s);
    m_importFromPath = text(u"importfrompath"_s);
    m_isDuplicated = flag(u"duplicated"_s);
    m_isLiveFolder = flag(u"islivefolder"_s);
    m_isFCPXLibrary = flag(u"isfcpxlibrary"_s);
}

QVariantMap DXAsset::assetDictionary() const
{
    QVariantMap document = containerIDs();
    const std::scoped_lock lock(m_mutex);
    document.insert({
        {"originid", m_originID},
        {"frameio_id", m_frameioID},
        {"name", m_name},
        {"type", static_cast<qint64>(m_type)},
        {"masterpath", m_masterPath},
        {"thumbnailpath", m_thumbnailPath},
        {"previewpath", m_previewPath},
        {"catalogpath", m_catalogPath},
        {"trash", m_isDeleted},
        {"wantreview", m_wantReview},
        {"fileext", m_fileExtension},
        {"filesize", m_fileSize},
        {"tags", m_tags},
        {"createdate", DXCorvixUtil::dateNumberFromDate(m_createDate)},
        {"modifydate", DXCorvixUtil::dateNumberFromDate(m_modifyDate)},
        {"importdate", DXCorvixUtil::dateNumberFromDate(m_importDate)},
        {"updatedate", DXCorvixUtil::dateNumberFromDate(m_updateDate)},
        {"colorlabel", static_cast<qint64>(m_colorType)},
        {"mediainfo", m_mediaInfo},
        {"flagged", m_flagged},
        {"rating", m_rating},
        {"calendar", m_calendarEventID},
        {"hascatalog", m_hasCatalog},
        {"haslocation", m_hasLocation},
        {"importstatus", static_cast<qint64>(m_importStatus)},
        {"importer", m_importer},
        {"importerdesc", m_importerDesc},
        {"importtype", static_cast<qint64>(m_importType)},
        {"duplicated", m_isDuplicated ? 1 : 0},
        {"islivefolder", m_isLiveFolder},
        {"isfcpxlibrary", m_isFCPXLibrary},
    });
    if (!m_id.isEmpty())
        document.insert("_id", m_id);
    document.insert(m_xmpMeta);
    document.insert(m_redInfo);
    if (m_hasLocation)
        document.insert({{"latitude", m_latitude}, {"longitude", m_longitude}});
    return document;
}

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
    return values::atPath(metaDataDictionary(), keyPath);
}

void DXAsset::setMetaValue(const QVariant& value, QStringView keyPath)
{
    if (!value.isValid() || keyPath.isEmpty())
        return;
    const std::scoped_lock lock(m_mutex);
    values::setAtPath(m_metaData, keyPath, value);
}

LibraryPtr DXAsset::library() const
{
    const std::scoped_lock lock(m_mutex);
    if (m_isLiveFolder == m_isFCPXLibrary)
        return libraryOf(m_project);
    return m_isLiveFolder ? libraryOf(m_liveFolder) : libraryOf(m_fcpxLibrary);
}

template <typename T>
void DXAsset::setAndStore(T& field, const T& value, const QString& key, const QVariant& stored)
{
    const std::scoped_lock lock(m_mutex);
    field = value;
    m_metaData.insert(key, stored);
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
    setAndStore(m_flagged, value, "flagged", value ? 1 : 0);
}

void DXAsset::setColorType(ColorLabel value)
{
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
