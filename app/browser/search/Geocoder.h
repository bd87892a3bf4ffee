#pragma once

#include "app/Utils/Preference.h"
#include "app/browser/search/SearchKind.h"

/// Finds places by their address.
namespace geocoder {

/// A service that takes "q" and answers with a JSON list of places, each with a "boundingbox".
inline const Preference<QString> serviceURL{"PREF_MAP_GEOCODER_URL", "https://nominatim.openstreetmap.org/search"};

/// The region around the best match; nothing when there is none, or the service can't be asked. It waits.
std::optional<MapRegion> geocodeAddressString(const QString& address);

} // namespace geocoder
