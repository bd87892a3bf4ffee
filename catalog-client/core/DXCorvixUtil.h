#pragma once

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXConnection.h"
#include "platform/Json.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QVariant>

#include <variant>

/// The client's toolbox: where things lie, how requests are sent, and how replies are read. Any thread.
namespace client::DXCorvixUtil {

// The program's own state: the shared container, or a guest's folder (see `ClientProfile`).
QString rootFolder();
QString preferenceFolder();
QString localLibraryPlist();
QString networkLibraryPlist();
QString networkUserPlist();
QString userPlist();
QString notificationPlist();
QString frameioJobDBPath();
QString dbFolder();
QString mongoDBFolder(); ///< Holds each local library's database, under its database name.

// The desktop application's state, whichever program asks.
QString groupContainerFolder();
QString localLibraryPlistFromTrovanePro();
QString networkUserPlistFromTrovanePro();

// Inside a library package. An empty package folder gives an empty path.
QString libraryPlistWithPackageFolder(const QString& package);
QString projectFolderWithPackageFolder(const QString& package);
QString projectPlistWithPackageFolder(const QString& package);
QString liveFolderWithPackageFolder(const QString& package);
QString liveFolderPlistWithPackageFolder(const QString& package);
QString fcpxLibraryFolderWithPackageFolder(const QString& package);
QString fcpxLibraryPlistWithPackageFolder(const QString& package);
QString mediaFolderWithPackageFolder(const QString& package);
QString assetMasterFolderWithPackageFolder(const QString& package);
QString assetThumbnailFolderWithPackageFolder(const QString& package);
QString assetPreviewFolderWithPackageFolder(const QString& package);
QString assetCatalogFolderWithPackageFolder(const QString& package);
QString workflowFolderWithPackageFolder(const QString& package);
QString extraFolderWithPackageFolder(const QString& package);
QString dbFolderWithPackageFolder(const QString& package);

inline const QString relativeMasterPath = QStringLiteral("/Media/Master/");
inline const QString relativeThumbnailPath = QStringLiteral("/Media/Thumbnail/");
inline const QString relativePreviewPath = QStringLiteral("Media/Preview/");

/// Makes a folder with its parents, and logs a failure.
Result<> createFolder(const QString& path);

/// Sends an authenticated request for a path such as "/corvix/login" and waits up to 30 s for the reply: a GET, or
/// with a body a POST. Fails with 10000 when the connection lacks its address or credentials. Outside the login
/// resources, "cannot connect", "logged in elsewhere" and "needs update" are also announced as notifications.
Result<QVariantMap> syncRequestURL(const DXConnection& connection, const QString& path,
                                   const std::optional<QVariantMap>& body = {});

/// A reply's body as it came, for a reader of the caller's own, with room for a given number of bytes after it; or,
/// for a longer body, what `syncRequestURL` gives, read as it came.
using ReplyBody = std::variant<QByteArray, QVariantMap>;

/// A list of a longer body that the caller's readers read as it comes (`json::Reader::readListWith`): the outer
/// object's list of that name, by readers that `makeReader` gives. None where `makeReader` is empty.
struct ListReading {
    QString name;
    std::function<json::ListReader()> makeReader;
};

/// `syncRequestURL` for a reply that the caller reads itself where it is at most `mostBytes` long, with room for at
/// least `padding` bytes more after it. `decodeReply` gives what `syncRequestURL` would have for such a body. A longer
/// one is decoded as it comes, `list` read by the caller's readers.
Result<ReplyBody> syncRequestBody(const DXConnection& connection, const QString& path, const QVariantMap& body,
                                  qsizetype mostBytes, qsizetype padding, const ListReading& list = {});
Result<QVariantMap> decodeReply(const DXConnection& connection, const QString& path, const QByteArray& bytes);

/// Asks this computer's catalog server for its built-in account ("id" and "password"), and waits.
Result<QVariantMap> syncRequestCorvixSystemInfo();

/// Posts the notification of `ClientNotifications.h` that stands for a catalog server's error, if there is one.
void sendNotificationWithError(const Error& error);

/// A client error with a ready message; `clientError` takes a text key.
Error errorWithCode(ClientError code, const QString& message);

// Readers of JSON and property-list values. A number that is missing, or no number, reads as -1.
QString stringValueFromObject(const QVariant& value); ///< A null string for anything but a text.
QVariantList arrayValueFromObject(const QVariant& value);
qint64 integerValueFromObject(const QVariant& value);
double doubleValueFromObject(const QVariant& value);
bool boolValueFromObject(const QVariant& value);
QDateTime dateFromNumber(const QVariant& value); ///< Invalid when the value is no date number.

/// The number that the catalog stores for a date; an invalid date stands for now.
qint64 dateNumberFromDate(const QDateTime& date);

/// The description of the volume that holds the path, as assets store it ("volumename", "volumekind" and so on).
/// Empty when it is unknown.
QVariantMap assetVolumeInfoFromVolumePath(const QString& path);
/// That description in one line, such as "Shoot (USB Disk)".
QString assetVolumeDescFromVolumeInfo(const QVariantMap& info);

} // namespace client::DXCorvixUtil
