#include "catalog-client/core/DXCorvixUtil.h"

#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXUser.h"
#include "platform/DateNumber.h"
#include "platform/Drive.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Machine.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "platform/Volumes.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Requests.h"
#include "service-links/request/Vocabulary.h"

namespace client::DXCorvixUtil {
namespace {

constexpr std::chrono::seconds kRequestTimeout{30};
const QString kClientType = QStringLiteral("Mac"); // how servers know the desktop client

QString inPreferences(const QString& name)
{
    return paths::join(preferenceFolder(), name);
}

QString inPackage(const QString& package, const QString& relativePath)
{
    return package.isEmpty() ? QString() : paths::join(package, relativePath);
}

Result<QVariantMap> replyTo(const http::Request& request)
{
    const auto reply = DXSendSynchronousRequest(request);
    RETURN_IF_FAILED(reply);
    return reply->toMap();
}

/// Whether a failed request is worth a line in the log. A missing file, such as a tree that a library has not made
/// yet, is asked for again on every reload of the library: it is said once, with what was looked for.
bool isFirstReport(const Error& error, const QString& path)
{
    if (!isCorvixError(error, ErrorCodeNotFoundFile))
        return true;
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (reported.contains(path))
        return false;
    reported.insert(path);
    return true;
}

/// Whether the error concerns the whole connection to a server rather than one request.
bool endsTheSession(const Error& error)
{
    return isCorvixError(error, ErrorCodeCannotConnect) || isCorvixError(error, ErrorCodeAlreadyLogin) ||
           isCorvixError(error, ErrorCodeExceedSessionCount) || isCorvixError(error, ErrorCodeNotMatchVersion);
}

Notification<QString>* notificationForCode(int code)
{
    switch (code) {
    case ErrorCodeDatabase:
        return &DXLibraryDBErrorNotification;
    case ErrorCodeNoAuthority:
        return &DXLibraryNoAuthorityNotification;
    case ErrorCodeNotFoundDatabase:
        return &DXLibraryDBNotFoundNotification;
    case ErrorCodeFailedAuthentication:
        return &DXLibraryAuthFailedNotification;
    case ErrorCodeNotSharedLibrary:
        return &DXLibraryNotSharedNotification;
    case ErrorCodeCannotConnect:
        return &DXLibraryCannotConnectToHostNotification;
    case ErrorCodeAlreadyLogin:
        return &DXNetworkLibraryAlreadyLoginNotification;
    case ErrorCodeExceedSessionCount:
        return &DXNetwokLibraryExceedSessionCountNotification;
    case ErrorCodeNotMatchVersion:
        return &DXClientNeedUpdateNotification;
    default:
        return nullptr;
    }
}

} // namespace

QString rootFolder()
{
    const ClientProfile profile = ClientProfile::current();
    return profile.isGuest() ? profile.guestFolder : groupContainerFolder();
}

QString preferenceFolder()
{
    return paths::join(rootFolder(), kDXCorvixPreferencePathName);
}

QString localLibraryPlist()
{
    return inPreferences("localLibrary.plist");
}

QString networkLibraryPlist()
{
    return inPreferences("networkLibrary.plist");
}

QString networkUserPlist()
{
    return inPreferences("networkUsers.plist");
}

QString userPlist()
{
    return inPreferences("users.plist");
}

QString notificationPlist()
{
    return inPreferences("notification.plist");
}

QString frameioJobDBPath()
{
    return inPreferences("frameio/frameio");
}

QString dbFolder()
{
    return inPreferences("DB");
}

QString mongoDBFolder()
{
    return paths::join(rootFolder(), "Database");
}

QString groupContainerFolder()
{
    return paths::join(folders::container(), kDXCorvixPathName);
}

QString localLibraryPlistFromTrovanePro()
{
    return DXUtilities::localLibraryFilePath();
}

QString networkUserPlistFromTrovanePro()
{
    return paths::join(groupContainerFolder(), kDXCorvixPreferencePathName, "networkUsers.plist");
}

QString libraryPlistWithPackageFolder(const QString& package)
{
    return inPackage(package, "library.plist");
}

QString projectFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Project");
}

QString projectPlistWithPackageFolder(const QString& package)
{
    return inPackage(package, "Project/project.plist");
}

QString liveFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "LiveFolder");
}

QString liveFolderPlistWithPackageFolder(const QString& package)
{
    return inPackage(package, "LiveFolder/livefolder.plist");
}

QString fcpxLibraryFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "FCPXLibrary");
}

QString fcpxLibraryPlistWithPackageFolder(const QString& package)
{
    return inPackage(package, "FCPXLibrary/fcpxlibrary.plist");
}

QString mediaFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Media");
}

QString assetMasterFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Media/Master");
}

QString assetThumbnailFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Media/Thumbnail");
}

QString assetPreviewFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Media/Preview");
}

QString assetCatalogFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Media/Catalog");
}

QString workflowFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Workflow");
}

QString extraFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Extra");
}

QString dbFolderWithPackageFolder(const QString& package)
{
    return inPackage(package, "Database");
}

Result<> createFolder(const QString& path)
{
    Result<> made = files::makeFolder(path);
    if (!made)
        logLine("%s, Can't create directory:%@", made.error(), path);
    return made;
}

namespace {

Result<http::Request> requestFor(const DXConnection& connection, const QString& path,
                                 const std::optional<QVariantMap>& body)
{
    if (!connection.isComplete())
        return missingParameterError();
    http::Request request = DXGetURLRequest(connection.url(path), connection.user->id(), connection.user->password(),
                                            machine::platformUUID(), kClientType);
    request.timeout = kRequestTimeout;
    if (body)
        setJSONBody(request, *body);
    return request;
}

/// Logs a failure, and announces one that ends the session.
template <typename T>
Result<T> reported(Result<T> reply, const QString& path, bool isPost)
{
    if (!reply) {
        if (isFirstReport(reply.error(), path))
            logLine("Corvix Error:%@ (%@ %@)", reply.error(), isPost ? "POST" : "GET", path);
        if (endsTheSession(reply.error()) && !path.startsWith("/corvix/login"))
            sendNotificationWithError(reply.error());
    }
    return reply;
}

} // namespace

Result<QVariantMap> syncRequestURL(const DXConnection& connection, const QString& path,
                                   const std::optional<QVariantMap>& body)
{
    const auto request = requestFor(connection, path, body);
    RETURN_IF_FAILED(request);
    return reported(replyTo(*request), path, body.has_value());
}

Result<ReplyBody> syncRequestBody(const DXConnection& connection, const QString& path, const QVariantMap& body,
                                  qsizetype mostBytes, qsizetype padding, const ListReading& list)
{
    auto request = requestFor(connection, path, body);
    RETURN_IF_FAILED(request);
    QByteArray bytes;
    // A longer body, or one of no given length, is read as it comes, as `syncRequestURL` reads every reply.
    std::optional<json::Reader> reader;
    request->receive = [&](const http::Response& head, QByteArrayView piece) -> Result<> {
        if (bytes.isEmpty() && !reader) {
            const qint64 length = head.headers.value("Content-Length").toLongLong();
            if (length > 0 && length <= mostBytes)
                bytes.reserve(length + padding); // made to fit, the body is copied once
            else {
                reader.emplace().reserve(length);
                if (list.makeReader)
                    reader->readListWith(list.name, list.makeReader);
            }
        }
        if (reader)
            reader->add(piece);
        else
            bytes.append(piece);
        return {};
    };
    const auto sent = DXSendSynchronousRequest(*request, ReplyMode::Raw);
    if (!sent)
        return reported(Result<ReplyBody>(sent.error()), path, true);
    if (reader) {
        const auto decoded = DXDecodeReply(*reader, request->url);
        if (!decoded)
            return reported(Result<ReplyBody>(decoded.error()), path, true);
        return ReplyBody(decoded->toMap());
    }
    if (bytes.capacity() - bytes.size() < padding)
        bytes.reserve(bytes.size() + padding);
    return ReplyBody(std::move(bytes));
}

Result<QVariantMap> decodeReply(const DXConnection& connection, const QString& path, const QByteArray& bytes)
{
    const auto decoded = DXDecodeReply(bytes, connection.url(path));
    return reported(decoded ? Result<QVariantMap>(decoded->toMap()) : Result<QVariantMap>(decoded.error()), path, true);
}

Result<QVariantMap> syncRequestCorvixSystemInfo()
{
    const DXConnection local{.port = ClientProfile::current().localPort};
    return replyTo({.url = local.url("/corvix/system?id=" + http::encodeSegment(machine::serialNumber())),
                    .timeout = kRequestTimeout});
}

void sendNotificationWithError(const Error& error)
{
    logLine("sendNotificationWithError:%@", error);
    if (error.domain != kDXCorvixServiceErrorDomain)
        return;
    if (isTooManyPasswordTries(error))
        return DXLibraryTooManyPasswordsNotification.postLater(error.details.value("dbname").toString());
    if (Notification<QString>* notification = notificationForCode(error.code))
        notification->postLater(error.details.value("dbname").toString());
}

Error errorWithCode(ClientError code, const QString& message)
{
    return {kClientErrorDomain, static_cast<int>(code), message};
}

QString stringValueFromObject(const QVariant& value)
{
    return values::isText(value) ? value.toString() : QString();
}

QVariantList arrayValueFromObject(const QVariant& value)
{
    return values::isList(value) ? value.toList() : QVariantList();
}

qint64 integerValueFromObject(const QVariant& value)
{
    return DXUtilities::integerValueFromObject(value);
}

double doubleValueFromObject(const QVariant& value)
{
    return values::isNumber(value) || values::isBool(value) || values::isText(value) ? value.toDouble() : -1.0;
}

bool boolValueFromObject(const QVariant& value)
{
    return values::toBool(value);
}

QDateTime dateFromNumber(const QVariant& value)
{
    return datenumber::toDate(values::toInteger(value));
}

qint64 dateNumberFromDate(const QDateTime& date)
{
    return date.isValid() ? datenumber::fromDate(date) : datenumber::now();
}

QVariantMap assetVolumeInfoFromVolumePath(const QString& path)
{
    const std::optional<Volume> volume = volumes::containing(path);
    if (!volume)
        return {};
    const Drive drive = volume->isNetwork ? Drive() : Drive::ofDevice(volume->source);
    return {{"volumemodel", drive.model},       {"volumevendor", drive.vendor}, {"volumeprotocol", drive.protocol},
            {"volumekind", volume->fileSystem}, {"volumename", volume->name},   {"volumenetwork", volume->isNetwork}};
}

QString assetVolumeDescFromVolumeInfo(const QVariantMap& info)
{
    const auto text = [&](const char* key) { return info.value(key).toString(); };
    if (boolValueFromObject(info.value("volumenetwork")))
        return formatText("%@ (Network Volume) %@", text("volumename"), text("volumekind")).trimmed();
    QStringList hardware{text("volumeprotocol"), text("volumevendor"), text("volumemodel")};
    hardware.removeAll(QString());
    return hardware.isEmpty() ? text("volumename") : formatText("%@ (%@)", text("volumename"), hardware.join(' '));
}

} // namespace client::DXCorvixUtil
