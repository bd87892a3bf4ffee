#pragma once

#include "platform/Dispatch.h"

#include <QImage>
#include <QMap>

#include <condition_variable>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace playback {

/// libmpv's options, by name.
using Options = QMap<QString, QString>;

/// One libmpv core with its two threads: one hears its events, the other draws its frames in software.
/// Making and destroying it wait; nothing else does.
class Mpv {
public:
    /// All are called on the main thread, unless `context` is gone. Times are seconds on the file's own clock.
    struct Listener {
        dispatch::Recipient context;
        std::function<void(double time, bool atEnd)> restarted; ///< The file has loaded, or a seek has arrived.
        std::function<void(double time)> timeChanged;
        std::function<void(bool atEnd)> endChanged;
        std::function<void(const QImage&, double time)> pictureReady; ///< With the time that it shows, or NaN.
        std::function<void(const Error&)> failed;
    };

    /// Pictures are turned clockwise by `rotation`.
    static Result<std::shared_ptr<Mpv>> create(const Options& options, int rotation, Listener listener);
    ~Mpv();
    Q_DISABLE_COPY_MOVE(Mpv)

    /// Both take effect in the order of the calls.
    void command(const QByteArrayList& arguments);
    void set(const char* property, const QByteArray& value);

    /// The size of the upright pictures. The one on show is drawn again.
    void setPictureSize(QSize size);

private:
    Mpv(mpv_handle* handle, int rotation, Listener listener);

    void hearEvents();
    void drawFrames();
    QImage draw(QSize size);
    void requestDrawing();

    mpv_handle* const m_handle;
    mpv_render_context* m_renderer = nullptr;
    const int m_rotation;
    const Listener m_listener;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QSize m_size;
    bool m_needsDrawing = false;
    std::atomic_bool m_ending = false;
    /// From a seek until it arrives. Reading the time then would wait for the core, which is decoding its way to the
    /// target: every seek would take several times as long.
    std::atomic_bool m_seeking = false;

    std::thread m_eventThread;
    std::thread m_drawingThread;
};

} // namespace playback
