/*
 * Asks a web service for the best match to an address and turns the bounding box in its JSON
 * answer into a centre and half-widths. The calling thread is held until the reply or the timeout.
 * A failed request becomes an error, an empty list becomes no region.
 */
#include "app/browser/search/Geocoder.h"

#include "app/Utils/AppProfile.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/http/Client.h"

namespace geocoder {
namespace {

/// About 500 m. The box of a house is so small that it would miss what was shot from across the street.
constexpr double kSmallestDelta = 0.005;

const QString kGeocoderErrorDomain = QStringLiteral("Geocoder");

} // namespace

Result<std::optional<MapRegion>> geocodeAddressString(const QString& address)
{
    http::Request request;
    // The address is escaped, so the "&" in "North & Sea" can't end the "q" value. A service URL
    // that already has a query is extended with "&".
    request.url = serviceURL() + (serviceURL().contains(u'?') ? u'&' : u'?') +
                  "format=json&limit=1&q=" + QString::fromLatin1(QUrl::toPercentEncoding(address));
    request.headers.set("User-Agent", AppProfile::current().productTitle);
    request.timeout = 15s;
    request.followRedirects = true;
    const auto reply = http::send(request);
    if (!reply || !reply->isSuccess()) {
        logLine("Can't look up the address : %@", reply ? QString::number(reply->status) : reply.error().description);
        // A cancelled request keeps its own error, so callers can still tell it from a failed
        // lookup.
        if (!reply && reply.error().isCancelled())
            return reply.error();
        return Error{kGeocoderErrorDomain, reply ? reply->status : reply.error().code,
                     LocalizedString("map.place.cant.look.up", address)};
    }

    const QVariantMap place = json::parse(reply->body).valueOr({}).toList().value(0).toMap();
    const QVariantList box = place.value("boundingbox").toList();
    if (box.size() != 4)
        return std::optional<MapRegion>();
    // The box lists south, north, west, east: 52, 53, 4, 6 gives the centre 52.5, 5 and the deltas
    // 0.5 and 1.
    const double south = box[0].toDouble();
    const double north = box[1].toDouble();
    const double west = box[2].toDouble();
    const double east = box[3].toDouble();
    return MapRegion{(south + north) / 2, (west + east) / 2, std::max((north - south) / 2, kSmallestDelta),
                     std::max((east - west) / 2, kSmallestDelta)};
}

} // namespace geocoder
