#include "platform/media/Demuxer.h"

#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/media/Probe.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <mutex>

namespace media {

void Demuxer::Closer::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

Result<Demuxer> Demuxer::open(const QString& path)
{
    // Opening a named pipe would block for ever.
    if (!files::isFile(path))
        return Error::posix(ENOENT, QStringLiteral("Could not read %1").arg(path));

    // The name is only ever a file's: neither an address nor a pattern for numbered pictures.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "pattern_type", "none", 0);
    return open("file:" + NativePath(path).bytes(), "file", options, path);
}

Result<Demuxer> Demuxer::openURL(const QUrl& url)
{
    if (url.isLocalFile())
        return open(url.toLocalFile());
    AVDictionary* options = nullptr;
    av_dict_set(&options, "http_proxy", "none", 0);     // Catalog servers are on the local network.
    av_dict_set(&options, "rw_timeout", "20000000", 0); // microseconds
    return open(url.toEncoded(), "http,tcp", options, url.fileName());
}

Result<Demuxer> Demuxer::open(const QByteArray& address, const char* protocols, AVDictionary* options,
                              const QString& name)
{
    static std::once_flag silenced;
    std::call_once(silenced, [] { av_log_set_level(AV_LOG_QUIET); });

    // The protocols are set on the context itself: as an option, libavformat would look the name up among every
    // option of the context's on each open. A context without them would reach any protocol, so none is opened.
    AVFormatContext* context = avformat_alloc_context();
    if (context)
        context->protocol_whitelist = av_strdup(protocols);
    if (!context || !context->protocol_whitelist) {
        avformat_free_context(context);
        av_dict_free(&options);
        return Error{kErrorDomain, AVERROR(ENOMEM), QStringLiteral("Could not read %1: out of memory").arg(name)};
    }
    const int status = avformat_open_input(&context, address.constData(), nullptr, &options);
    av_dict_free(&options);
    if (status >= 0)
        return Demuxer(context);

    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, reason, sizeof reason);
    return Error{kErrorDomain, status, QStringLiteral("Could not read %1: %2").arg(name, QString::fromUtf8(reason))};
}

bool Demuxer::analyse()
{
    // libavformat can't analyse a file twice.
    if (!m_isAnalysed)
        m_isAnalysed = avformat_find_stream_info(context(), nullptr) >= 0;
    return *m_isAnalysed;
}

QList<AVStream*> Demuxer::streams() const
{
    return {m_context->streams, m_context->streams + m_context->nb_streams};
}

AVStream* Demuxer::videoStream() const
{
    // These two readers would play any text file as a terminal animation.
    const QByteArray reader = m_context->iformat->name;
    if (reader == "tty" || reader == "bin")
        return nullptr;
    for (AVStream* stream : streams()) {
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

bool Demuxer::isStill() const
{
    const QByteArray reader = m_context->iformat->name;
    if (reader == "image2" || reader == "gif" || reader == "apng" || reader == "ico" || reader.endsWith("_pipe"))
        return true;
    const AVDictionaryEntry* brand = av_dict_get(m_context->metadata, "major_brand", nullptr, 0);
    return brand && QByteArrayList{"avif", "heic", "heix", "mif1", "crx "}.contains(QByteArray(brand->value));
}

int Demuxer::rotation(const AVStream& stream)
{
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    const double anticlockwise = matrix ? av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix)) : 0;
    if (std::isnan(anticlockwise))
        return 0;
    return static_cast<int>((4 - std::lround(anticlockwise / 90)) % 4 * 90);
}

} // namespace media
