#pragma once

#include "app/Utils/Preference.h"
#include "app/browser/search/SearchKind.h"

/// Finds places by their address.
namespace geocoder {

/// A service that takes "q" and answers with a JSON list of places, each with a "boundingbox".
inline const Preference<QString> serviceURL{"PREF_MAP_GEOCODER_URL", "https://nominatim.openstreetmap.org/search"};

/// The region around the best match, or nothing when there is none; an error in words when the service can't be
/// asked or gives no usable answer. It waits.
Result<std::optional<MapRegion>> geocodeAddressString(const QString& address);

} // namespace geocoder
