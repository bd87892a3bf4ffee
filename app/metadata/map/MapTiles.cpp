/*
 * Downloads map tiles and keeps the decoded images in a bounded memory cache. A request replaces
 * the waiting list, then fetchNext starts downloads until the limit of parallel ones is reached.
 * Each completion records an image or the time of a failure and calls fetchNext again, so the list
 * drains without a further request.
 */
#include "app/metadata/map/MapTiles.h"

#include "app/Utils/AppProfile.h"
#include "platform/Clock.h"
#include "platform/http/Client.h"

namespace {

constexpr int kCachedTiles = 400;
constexpr int kParallelFetches = 4;
constexpr int kSecondsBeforeRetry = 30;

QImage fetch(const http::Request& request)
{
    const auto reply = http::send(request);
    if (!reply || !reply->isSuccess())
        return {};
    return QImage::fromData(reply->body).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

MapTiles::MapTiles() : m_tiles(kCachedTiles) {}

MapTiles::~MapTiles()
{
    m_cancel.cancel();
}

QString MapTiles::address(QString pattern, int level, int column, int row)
{
    return pattern.replace("{z}", QString::number(level))
        .replace("{x}", QString::number(column))
        .replace("{y}", QString::number(row));
}

void MapTiles::request(const QStringList& addresses)
{
    const QDateTime now = Clock::now();
    // Failures at least 30 seconds old are forgotten here, which lets their addresses be tried
    // again.
    m_failures.removeIf([&](const auto& failure) { return failure.value().secsTo(now) >= kSecondsBeforeRetry; });
    m_waiting = addresses;
    fetchNext();
}

void MapTiles::fetchNext()
{
    while (!m_waiting.isEmpty() && m_fetching.size() < kParallelFetches) {
        const QString address = m_waiting.takeFirst();
        // Checked when its turn comes, not when listed: an address may have arrived, started or
        // failed in the meantime, or stand in the list twice.
        if (m_tiles.contains(address) || m_fetching.contains(address) || m_failures.contains(address))
            continue;
        m_fetching.insert(address);

        http::Request request{.url = address, .timeout = 15s, .followRedirects = true, .cancel = m_cancel};
        request.headers.set("User-Agent", AppProfile::current().productTitle);
        dispatch::run(
            this, [request] { return fetch(request); },
            [this, address](const QImage& tile) {
                m_fetching.remove(address);
                if (tile.isNull()) {
                    m_failures.insert(address, Clock::now());
                } else {
                    // The cache owns the image and may delete older ones to make room, so a
                    // pointer from cached() must not be kept across this.
                    m_tiles.insert(address, new QImage(tile));
                    emit tileArrived();
                }
                fetchNext();
            });
    }
}
