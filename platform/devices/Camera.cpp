/*
 * Reaches cameras and phones through libgphoto2: finds them, lists their files, and fetches
 * previews, first bytes or whole files. mediaFiles() and download() open a session when there is
 * none; preview(), head() and hasChanged() only use one that is open, and closeSession() ends it.
 * Requests that can take long are given a Context, through which the library asks about cancelling
 * and reports progress. Beside each camera's own lock, one lock shared by all cameras covers
 * detection, opening and closing.
 */
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/devices/Device.h"

#include <gphoto2/gphoto2.h>
#include <unistd.h>

namespace devices {
namespace {

// The most that head() asks for.
constexpr qint64 kHeadSize = 256 * 1024;
// Keeps a camera that sends events without pause from holding hasChanged() in its loop.
constexpr int kMostEventsAtOnce = 100;

template <typename T>
using Handle = std::unique_ptr<T, int (*)(T*)>;

// Pairs the library's create and release functions, so that the object is released on every way
// out. A pointer that stays null is not released.
template <typename T>
Handle<T> make(int (*create)(T**), int (*release)(T*))
{
    T* made = nullptr;
    create(&made);
    return {made, release};
}

/// The library's driver loader is not made for threads.
std::mutex driverMutex;

// Statuses from GP_OK, which is 0, upwards are successes. So a lookup's result can be checked
// directly: index 3 passes, a negative number becomes an error. Cancelling gets an error of its
// own, so that callers can tell it from a failure.
Result<> check(int status, const QString& action)
{
    if (status >= GP_OK)
        return {};
    if (status == GP_ERROR_CANCEL)
        return Error::cancelled();
    QString reason = QString::fromUtf8(gp_result_as_string(status));
    if (status == GP_ERROR_IO_USB_CLAIM)
        reason += ". Another program is using it: unmount it in the file manager, and try again";
    return Error{kErrorDomain, status, action + ": " + reason};
}

// Copies the names out, so that the caller can fill the same list again while it goes through
// them, as walk() does. Sorting makes the order independent of the camera's.
QStringList namesIn(CameraList* list)
{
    QStringList names;
    for (int index = 0; index < gp_list_count(list); ++index) {
        const char* name = "";
        gp_list_get_name(list, index, &name);
        names << QString::fromUtf8(name);
    }
    names.sort();
    return names;
}

/// The line on which the library reports a transfer's progress, and asks whether to go on.
class Context {
public:
    explicit Context(CancelToken cancel = {}, std::function<void(double)> progress = {})
        : m_cancel(std::move(cancel)), m_progress(std::move(progress))
    {
        // The library holds on to this address, so the object must stay where it is, and must
        // outlive the call that it is passed to.
        gp_context_set_cancel_func(*this, askCancel, this);
        gp_context_set_progress_funcs(*this, started, advanced, nullptr, this);
    }
    Q_DISABLE_COPY_MOVE(Context)
    operator GPContext*() const { return m_context.get(); }

private:
    static GPContextFeedback askCancel(GPContext*, void* self)
    {
        return static_cast<Context*>(self)->m_cancel.isCancelled() ? GP_CONTEXT_FEEDBACK_CANCEL
                                                                   : GP_CONTEXT_FEEDBACK_OK;
    }
    static unsigned started(GPContext*, float target, const char*, void* self)
    {
        // Only the start of a transfer tells the target, so it is kept for advanced(): at 500 of
        // 2000 that reports 0.25. The returned number would tell transfers apart, which nothing
        // here needs.
        static_cast<Context*>(self)->m_target = target;
        return 0;
    }
    static void advanced(GPContext*, unsigned, float current, void* self)
    {
        if (const auto& context = *static_cast<Context*>(self); context.m_progress && context.m_target > 0)
            context.m_progress(current / context.m_target);
    }

    std::unique_ptr<GPContext, void (*)(GPContext*)> m_context{gp_context_new(), gp_context_unref};
    CancelToken m_cancel;
    std::function<void(double)> m_progress;
    double m_target = 0;
};

/// A camera answers one request at a time, so each operation holds its lock.
class AttachedCamera : public Device {
public:
    // The id joins model and port, so two cameras of the same model differ, and one that is
    // plugged in elsewhere counts as another device.
    AttachedCamera(const QString& model, const QString& port)
        : Device(Kind::Camera, model + u'@' + port, model), m_port(port)
    {}

    Result<QList<File>> mediaFiles(const CancelToken& cancel) override
    {
        const std::scoped_lock lock(m_mutex);
        RETURN_IF_FAILED(openSession());
        QList<File> found;
        RETURN_IF_FAILED(walk("/", found, cancel));
        return found;
    }

    bool hasChanged() override
    {
        // Doesn't wait for a running listing or download: while the lock is taken, or no session
        // is open, the answer is false.
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        bool changed = false;
        for (int count = 0; lock && m_camera && count < kMostEventsAtOnce; ++count) {
            CameraEventType event = GP_EVENT_TIMEOUT;
            void* details = nullptr;
            // Waits 1 ms at most for each event; a timeout means that none are left. The details
            // are allocated by the library and are the caller's to free.
            const int status = gp_camera_wait_for_event(m_camera.get(), 1, &event, &details, Context());
            std::free(details);
            if (status < GP_OK || event == GP_EVENT_TIMEOUT)
                break;
            // An unknown event is no change, but others may wait behind it, so the loop goes on.
            changed |= event != GP_EVENT_UNKNOWN;
        }
        return changed;
    }

    void closeSession() override
    {
        // Waits for a running operation to end. Both locks are taken together, without a deadlock
        // against openSession(), which takes the driver's while it holds the camera's.
        const std::scoped_lock lock(m_mutex, driverMutex);
        m_camera.reset();
    }

    QByteArray preview(const File& file) override
    {
        const std::scoped_lock lock(m_mutex);
        const auto picture = make(gp_file_new, gp_file_unref);
        const char* bytes = nullptr;
        unsigned long size = 0;
        if (m_camera && get(file, GP_FILE_TYPE_PREVIEW, picture.get(), Context()) >= GP_OK)
            gp_file_get_data_and_size(picture.get(), &bytes, &size);
        // The bytes belong to the picture, so they are copied before its handle releases them.
        // Without a session or a preview, the result is empty.
        return {bytes, static_cast<qsizetype>(size)};
    }

    QByteArray head(const File& file) override
    {
        const std::scoped_lock lock(m_mutex);
        // A file of 100 bytes asks for 100, one of 1 MiB for 262144. The size goes in as the room
        // there is and comes back as what was read, so the array is cut to it at the end.
        QByteArray bytes(std::clamp<qint64>(file.size, 0, kHeadSize), '\0');
        auto size = static_cast<uint64_t>(bytes.size());
        if (!m_camera || gp_camera_file_read(m_camera.get(), qUtf8Printable(file.folder), qUtf8Printable(file.name),
                                             GP_FILE_TYPE_NORMAL, 0, bytes.data(), &size, Context()) < GP_OK)
            return {};
        return bytes.left(static_cast<qsizetype>(size));
    }

    Result<> download(const File& file, const QString& path, const Progress& progress,
                      const CancelToken& cancel) override
    {
        const std::scoped_lock lock(m_mutex);
        RETURN_IF_FAILED(openSession());
        // The data goes to a staging file, which gets its final name only once it is complete and
        // flushed. The guard covers each early return; the rename fails when the path is already
        // taken.
        const QString staging = files::temporarySibling(path);
        const auto leaveNothing = qScopeGuard([&] { files::discard(staging); });
        const Context context(cancel, [&](double fraction) {
            // The library counts in units of its own, so its fraction is applied to the listed
            // size: 0.25 of 4000 bytes reports 1000.
            if (progress)
                progress(qRound64(fraction * static_cast<double>(file.size)), file.size);
        });
        RETURN_IF_FAILED(fetch(file, staging, context));
        RETURN_IF_FAILED(files::flush(staging));
        return files::rename(staging, path, files::IfExists::Fail);
    }

private:
    // The caller holds m_mutex. The session is stored only after the last step has succeeded, so a
    // failure leaves none half open, and the next call starts afresh.
    Result<> openSession()
    {
        if (m_camera)
            return {};
        // Declared before the camera, so that on an early return the camera is released while the
        // lock is still held.
        const std::scoped_lock lock(driverMutex);
        const QString action = "Could not connect to " + name();
        auto camera = make(gp_camera_new, gp_camera_unref);

        // The model decides the driver, and the path the port. Both must be set before
        // gp_camera_init(), which would otherwise look for a camera itself.
        const auto models = make(gp_abilities_list_new, gp_abilities_list_free);
        RETURN_IF_FAILED(check(gp_abilities_list_load(models.get(), Context()), action));
        const int model = gp_abilities_list_lookup_model(models.get(), qUtf8Printable(name()));
        RETURN_IF_FAILED(check(model, action));
        CameraAbilities abilities;
        RETURN_IF_FAILED(check(gp_abilities_list_get_abilities(models.get(), model, &abilities), action));
        RETURN_IF_FAILED(check(gp_camera_set_abilities(camera.get(), abilities), action));

        const auto ports = make(gp_port_info_list_new, gp_port_info_list_free);
        RETURN_IF_FAILED(check(gp_port_info_list_load(ports.get()), action));
        const int port = gp_port_info_list_lookup_path(ports.get(), qUtf8Printable(m_port));
        RETURN_IF_FAILED(check(port, action));
        GPPortInfo portInfo = nullptr;
        RETURN_IF_FAILED(check(gp_port_info_list_get_info(ports.get(), port, &portInfo), action));
        RETURN_IF_FAILED(check(gp_camera_set_port_info(camera.get(), portInfo), action));

        RETURN_IF_FAILED(check(gp_camera_init(camera.get(), Context()), action));
        m_camera = std::move(camera);
        return {};
    }

    // Needs the lock and an open session. A folder's files come before those of the folders below
    // it, and the first folder that fails ends the whole walk.
    Result<> walk(const QString& folder, QList<File>& found, const CancelToken& cancel)
    {
        const QByteArray path = folder.toUtf8();
        const QString action = "Could not list the files of " + name();
        const Context context(cancel);
        const auto list = make(gp_list_new, gp_list_unref);

        RETURN_IF_FAILED(check(gp_camera_folder_list_files(m_camera.get(), path, list.get(), context), action));
        for (const QString& fileName : namesIn(list.get())) {
            if (cancel.isCancelled())
                return Error::cancelled();
            if (isHousekeeping(fileName))
                continue;
            // Zeroed, and its status isn't checked: a file about which the camera tells nothing is
            // still listed, with size 0 and no date. The field bits say which values were filled
            // in.
            CameraFileInfo info{};
            gp_camera_file_get_info(m_camera.get(), path, qUtf8Printable(fileName), &info, context);
            File& file = found.emplace_back(File{folder, fileName});
            if (info.file.fields & GP_FILE_INFO_SIZE)
                file.size = static_cast<qint64>(info.file.size);
            if (info.file.fields & GP_FILE_INFO_MTIME)
                file.created = QDateTime::fromSecsSinceEpoch(info.file.mtime, Qt::UTC);
        }

        RETURN_IF_FAILED(check(gp_camera_folder_list_folders(m_camera.get(), path, list.get(), context), action));
        for (const QString& below : namesIn(list.get())) {
            if (!isHousekeeping(below))
                RETURN_IF_FAILED(walk(paths::join(folder, below), found, cancel));
        }
        return {};
    }

    int get(const File& file, CameraFileType type, CameraFile* into, const Context& context)
    {
        return gp_camera_file_get(m_camera.get(), qUtf8Printable(file.folder), qUtf8Printable(file.name), type, into,
                                  context);
    }

    Result<> fetch(const File& file, const QString& path, const Context& context)
    {
        const QString action = "Could not download " + file.name;
        QFile target(path);
        // NewOnly refuses a file that is already there, so nothing is overwritten.
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Error{kErrorDomain, GP_ERROR_OS_FAILURE, action + ": " + target.errorString()};

        CameraFile* made = nullptr;
        RETURN_IF_FAILED(check(gp_file_new_from_fd(&made, ::dup(target.handle())), action)); // It closes its own.
        const Handle<CameraFile> sink(made, gp_file_unref);
        RETURN_IF_FAILED(check(get(file, GP_FILE_TYPE_NORMAL, sink.get(), context), action));
        // Both descriptors share one open file, so this size counts what the library wrote. With
        // 1000 bytes listed, 900 fail even if the library reported success; a size of 0, when the
        // camera gave none, lets anything pass.
        if (target.size() < file.size)
            return check(GP_ERROR_CORRUPTED_DATA, action);
        // Set after the last write, which would otherwise change it again.
        if (file.created.isValid())
            target.setFileTime(file.created, QFileDevice::FileModificationTime);
        return {};
    }

    const QString m_port;
    std::mutex m_mutex;
    // Null while no session is open.
    Handle<Camera> m_camera{nullptr, gp_camera_unref};
};

} // namespace

DevicePtr cameraAt(const QString& model, const QString& port)
{
    return std::make_shared<AttachedCamera>(model, port);
}

QList<DevicePtr> attachedCameras()
{
    const std::scoped_lock lock(driverMutex);
    const auto list = make(gp_list_new, gp_list_unref);
    QList<DevicePtr> cameras;
    // An error is a negative count, so the loop doesn't run and the list is empty.
    const int count = gp_camera_autodetect(list.get(), Context());
    for (int index = 0; index < count; ++index) {
        const char* model = "";
        const char* port = "";
        gp_list_get_name(list.get(), index, &model);
        gp_list_get_value(list.get(), index, &port);
        // Its driver for mounted cards hides formats such as MXF, so those are read as plain folders.
        if (!QByteArrayView(port).startsWith("disk:"))
            cameras << cameraAt(QString::fromUtf8(model), QString::fromUtf8(port));
    }
    return cameras;
}

} // namespace devices
