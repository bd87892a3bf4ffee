#include "platform/playback/Mpv.h"

#include "platform/media/Probe.h"

#include <QTransform>

#include <cmath>

#include <mpv/client.h>
#include <mpv/render.h>

namespace playback {
namespace {

constexpr uint64_t kEndObserver = 1;

Error errorOf(int status)
{
    return {media::kErrorDomain, status, QString::fromUtf8(mpv_error_string(status))};
}

/// A bare decoder: it reads no configuration, runs no script, and opens nothing but the one file.
Options standardOptions()
{
    return {
        {"load-scripts", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"osd-level", "0"},
        {"demuxer", "lavf"},
        {"access-references", "no"},
        {"autoload-files", "no"},
        {"sid", "no"},
        {"audio-display", "no"},
        {"stream-lavf-o", "http_proxy=none"},
        {"vo", "libmpv"},
        {"ao", "pulse,alsa,null"},
        {"profile", "sw-fast"},
        {"keepaspect", "no"},
        {"video-rotate", "no"}, // its software renderer can't turn frames
        {"pause", "yes"},
        {"keep-open", "yes"},
        {"keep-open-pause", "no"},
        {"cache-pause-wait", "0.2"},
    };
}

/// The newest picture that the main thread has not taken yet. A busy window skips frames instead of queueing them.
/// A drawn frame and the time of the movie that it shows.
struct Frame {
    QImage picture;
    double time = std::numeric_limits<double>::quiet_NaN();
};

struct Mailbox {
    std::mutex mutex;
    Frame frame;

    Frame exchange(Frame newer)
    {
        const std::scoped_lock lock(mutex);
        return std::exchange(frame, std::move(newer));
    }
};

/// Tells the time of a picture in a play apart from that of the frame after it.
///
/// "time-pos" is that of the last frame handed to the display, and the next is handed over a little before its own
/// time, which can come before a busy drawing thread has read it: the reading is then a frame ahead of the picture,
/// never behind it. The times at which the pictures are due say which: from one picture to the next, the movie's time
/// moves on by as much as the clock does, times the speed.
class PictureTimes {
public:
    /// `due` is on the clock of `mpv_get_time_us`, 0 where it is not known.
    double timeOf(double reading, int64_t due, double speed, double frameSeconds)
    {
        double time = reading;
        if (m_last && due > 0 && speed == m_last->speed && frameSeconds > 0) {
            const double expected = m_last->time + double(due - m_last->due) / 1e6 * speed;
            if (reading - expected > frameSeconds / 2)
                time = reading - frameSeconds;
        }
        m_last = due > 0 && std::isfinite(time) ? std::optional(Last{time, due, speed}) : std::nullopt;
        return time;
    }

    /// After a seek, the next picture is not the one after the last.
    void reset() { m_last.reset(); }

private:
    struct Last {
        double time;
        int64_t due;
        double speed;
    };
    std::optional<Last> m_last;
};

double doubleProperty(mpv_handle* handle, const char* name)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value);
    return value;
}

} // namespace

Result<std::shared_ptr<Mpv>> Mpv::create(const Options& options, int rotation, Listener listener)
{
    mpv_handle* handle = mpv_create();
    if (!handle)
        return errorOf(MPV_ERROR_NOMEM);
    std::shared_ptr<Mpv> mpv(new Mpv(handle, rotation, std::move(listener)));

    Options all = standardOptions();
    all.insert(options);
    for (auto option = all.cbegin(); option != all.cend(); ++option)
        mpv_set_option_string(handle, qUtf8Printable(option.key()), qUtf8Printable(option.value()));
    if (const int status = mpv_initialize(handle); status < 0)
        return errorOf(status);

    char software[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, software}, {}};
    if (const int status = mpv_render_context_create(&mpv->m_renderer, handle, parameters); status < 0)
        return errorOf(status);
    mpv_render_context_set_update_callback(
        mpv->m_renderer, [](void* self) { static_cast<Mpv*>(self)->requestDrawing(); }, mpv.get());
    mpv_observe_property(handle, 0, "time-pos", MPV_FORMAT_DOUBLE);

    mpv->m_eventThread = std::thread(&Mpv::hearEvents, mpv.get());
    mpv->m_drawingThread = std::thread(&Mpv::drawFrames, mpv.get());
    return mpv;
}

Mpv::Mpv(mpv_handle* handle, int rotation, Listener listener)
    : m_handle(handle), m_rotation(rotation), m_listener(std::move(listener))
{}

Mpv::~Mpv()
{
    m_ending = true;
    requestDrawing();
    mpv_wakeup(m_handle);
    for (std::thread* thread : {&m_drawingThread, &m_eventThread}) {
        if (thread->joinable())
            thread->join();
    }
    if (m_renderer)
        mpv_render_context_free(m_renderer);
    mpv_terminate_destroy(m_handle);
}

void Mpv::command(const QByteArrayList& arguments)
{
    std::vector<const char*> words;
    for (const QByteArray& argument : arguments)
        words.push_back(argument.constData());
    words.push_back(nullptr);
    if (!arguments.isEmpty() && (arguments.front() == "seek" || arguments.front() == "loadfile"))
        m_seeking = true;
    mpv_command_async(m_handle, 0, words.data());
}

void Mpv::set(const char* property, const QByteArray& value)
{
    command({"set", property, value});
}

void Mpv::setPictureSize(QSize size)
{
    const std::scoped_lock lock(m_mutex);
    m_size = size;
    m_needsDrawing = true;
    m_wake.notify_one();
}

void Mpv::requestDrawing()
{
    const std::scoped_lock lock(m_mutex);
    m_needsDrawing = true;
    m_wake.notify_one();
}

void Mpv::hearEvents()
{
    const auto tell = [this](const auto& callback, auto... arguments) {
        m_listener.context.post([=] { callback(arguments...); });
    };
    while (!m_ending) {
        const mpv_event& event = *mpv_wait_event(m_handle, -1);
        if (event.event_id == MPV_EVENT_PLAYBACK_RESTART) {
            m_seeking = false;
            double time = 0;
            int atEnd = 0;
            mpv_get_property(m_handle, "time-pos", MPV_FORMAT_DOUBLE, &time);
            mpv_get_property(m_handle, "eof-reached", MPV_FORMAT_FLAG, &atEnd);
            tell(m_listener.restarted, time, atEnd != 0);
            // Observed afresh: from one end to the next, it would seem never to have changed.
            mpv_unobserve_property(m_handle, kEndObserver);
            mpv_observe_property(m_handle, kEndObserver, "eof-reached", MPV_FORMAT_FLAG);
        } else if (event.event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto& property = *static_cast<mpv_event_property*>(event.data);
            if (property.format == MPV_FORMAT_DOUBLE)
                tell(m_listener.timeChanged, *static_cast<double*>(property.data));
            else if (property.format == MPV_FORMAT_FLAG)
                tell(m_listener.endChanged, *static_cast<int*>(property.data) != 0);
        } else if (event.event_id == MPV_EVENT_END_FILE) {
            // A file that plays stays open at its end, so this is always a failure.
            const int status = static_cast<mpv_event_end_file*>(event.data)->error;
            tell(m_listener.failed, errorOf(status < 0 ? status : MPV_ERROR_NOTHING_TO_PLAY));
        }
    }
}

void Mpv::drawFrames()
{
    const auto mailbox = std::make_shared<Mailbox>();
    PictureTimes times;
    bool hasFrame = false;
    QSize drawnSize;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return std::exchange(m_needsDrawing, false); });
        const QSize size = m_size;
        lock.unlock();
        if (m_ending)
            return;

        const bool isNew = mpv_render_context_update(m_renderer) & MPV_RENDER_UPDATE_FRAME;
        if (size.isEmpty() || !(isNew || (hasFrame && size != drawnSize)))
            continue;
        mpv_render_frame_info next{};
        mpv_render_context_get_info(m_renderer, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next});
        // Before the first frame it may ask for a blank one.
        hasFrame = hasFrame || (next.flags & MPV_RENDER_FRAME_INFO_PRESENT);
        drawnSize = size;
        // The frame about to be drawn is the last one that was queued, unless the next one was queued meanwhile;
        // read afterwards, "time-pos" is a frame ahead of the picture. The picture that a seek arrives at is told
        // by the restart, and no time is needed for it.
        double time = std::numeric_limits<double>::quiet_NaN();
        if (m_seeking) {
            times.reset();
        } else if (isNew) {
            const double frameSeconds = 1 / doubleProperty(m_handle, "container-fps");
            time = times.timeOf(doubleProperty(m_handle, "time-pos"),
                                next.flags & MPV_RENDER_FRAME_INFO_REDRAW ? 0 : next.target_time,
                                doubleProperty(m_handle, "speed"), std::isfinite(frameSeconds) ? frameSeconds : 0);
        } else {
            time = doubleProperty(m_handle, "time-pos");
        }
        QImage picture = draw(size);
        if (hasFrame && !picture.isNull() && mailbox->exchange({std::move(picture), time}).picture.isNull())
            m_listener.context.post([mailbox, ready = m_listener.pictureReady] {
                const Frame frame = mailbox->exchange({});
                ready(frame.picture, frame.time);
            });
    }
}

/// Returns at the moment when the frame is due on screen.
QImage Mpv::draw(QSize size)
{
    if (m_rotation % 180 != 0)
        size.transpose();
    constexpr size_t kAlignment = 64; // what its fast paths need
    size_t stride = (size_t(size.width()) * sizeof(QRgb) + kAlignment - 1) / kAlignment * kAlignment;
    const size_t bytes = stride * size_t(size.height());
    void* pixels = std::aligned_alloc(kAlignment, bytes);
    if (!pixels)
        return {};
    const QImage picture(static_cast<uchar*>(pixels), size.width(), size.height(), qsizetype(stride),
                         QImage::Format_RGB32, std::free, pixels);

    int sides[] = {size.width(), size.height()};
    char format[] = "bgr0";
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, sides},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                     {}};
    if (mpv_render_context_render(m_renderer, parameters) < 0)
        return {};

    // It leaves the fourth byte undefined, and Qt takes that for alpha.
    auto* pair = static_cast<quint64*>(pixels);
    for (const quint64* end = pair + bytes / sizeof *pair; pair != end; ++pair)
        *pair |= 0xff000000ff000000;
    return m_rotation == 0 ? picture : picture.transformed(QTransform().rotate(m_rotation));
}

} // namespace playback
