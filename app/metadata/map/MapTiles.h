#pragma once

#include "app/Utils/Preference.h"
#include "platform/Dispatch.h"

#include <QCache>
#include <QImage>
#include <QObject>

/// Where the map's pictures come from: addresses with "{z}", "{x}" and "{y}". An empty one is never asked.
namespace maptiles {

inline const Preference<QString> standardURL{"PREF_MAP_TILE_URL", "https://tile.openstreetmap.org/{z}/{x}/{y}.png"};
inline const Preference<QString> standardCredit{"PREF_MAP_TILE_CREDIT", "© OpenStreetMap contributors"};
inline const Preference<QString> satelliteURL{
    "PREF_MAP_SATELLITE_TILE_URL",
    "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}"};
inline const Preference<QString> satelliteCredit{"PREF_MAP_SATELLITE_TILE_CREDIT",
                                                 "© Esri, Maxar, Earthstar Geographics"};

/// Transparent tiles with names and borders, which the hybrid map lays over the satellite's.
inline const Preference<QString> labelsURL{"PREF_MAP_LABELS_TILE_URL",
                                           "https://server.arcgisonline.com/ArcGIS/rest/services/Reference/"
                                           "World_Boundaries_and_Places/MapServer/tile/{z}/{y}/{x}"};

} // namespace maptiles

/// Fetches tiles in the background, and keeps the latest in memory. Main thread.
class MapTiles : public QObject {
    Q_OBJECT

public:
    MapTiles();
    ~MapTiles() override;

    static QString address(QString pattern, int level, int column, int row);

    /// Null when memory does not hold it.
    const QImage* cached(const QString& address) const { return m_tiles.object(address); }

    /// Fetches these, in place of any others that still wait. One that failed is left alone for a while.
    void request(const QStringList& addresses);

signals:
    void tileArrived();

private:
    void fetchNext();

    QCache<QString, QImage> m_tiles;
    QHash<QString, QDateTime> m_failures;
    QStringList m_waiting;
    QSet<QString> m_fetching;
    CancelToken m_cancel;
};
