#pragma once

#include "platform/Dispatch.h"
#include "platform/Result.h"

#include <QDateTime>

/// Cameras, phones and memory cards.
namespace devices {

inline const QString kErrorDomain = QStringLiteral("Device");

/// A picture, movie or sound on a device.
struct File {
    QString folder; ///< In the device's own terms.
    QString name;   ///< As the device gives it: not safe to join to a folder.
    qint64 size = 0;
    QDateTime created;

    /// What tells it from the device's other files.
    QString key() const { return folder + u'/' + name; }
    bool operator==(const File&) const = default;
};

/// Something attached that holds media. Nothing on it is ever changed. Any thread; the virtual operations wait.
class Device {
public:
    enum class Kind { Camera, Card };
    using Progress = std::function<void(qint64 done, qint64 total)>;

    Device(Kind kind, QString id, QString name) : m_kind(kind), m_id(std::move(id)), m_name(std::move(name)) {}
    virtual ~Device() = default;
    Q_DISABLE_COPY_MOVE(Device)

    Kind kind() const { return m_kind; }
    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }

    /// Opens a session unless one is open, and lists the media, folder by folder.
    virtual Result<QList<File>> mediaFiles(const CancelToken& cancel = {}) = 0;
    /// Whether files may have come or gone since they were last listed.
    virtual bool hasChanged() = 0;
    /// Leaves the device to other programs.
    virtual void closeSession() {}

    /// Where the file can be read as it lies; empty when only the device can read it.
    virtual QString localPath(const File&) const { return {}; }
    /// For such files: the small picture that the device keeps, encoded, and the first bytes, which hold the Exif data.
    virtual QByteArray preview(const File&) { return {}; }
    virtual QByteArray head(const File&) { return {}; }

    /// Copies the file to a path that must be free. It arrives whole, with its date, or not at all.
    virtual Result<> download(const File& file, const QString& path, const Progress& progress = {},
                              const CancelToken& cancel = {}) = 0;

protected:
    /// Whether a file or folder of this name is the camera's own bookkeeping.
    static bool isHousekeeping(const QString& name);

private:
    const Kind m_kind;
    const QString m_id;
    const QString m_name;
};

using DevicePtr = std::shared_ptr<Device>;

/// The card that is mounted at this folder; null unless it has a DCIM folder. Reads the disk.
DevicePtr cardAt(const QString& folder, const QString& name);
/// A camera or phone, by libgphoto2's names for its model and port. Nothing is asked of it yet.
DevicePtr cameraAt(const QString& model, const QString& port);
/// The cameras and phones that are plugged in. Waits.
QList<DevicePtr> attachedCameras();

} // namespace devices
