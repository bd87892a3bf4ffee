/*
 * Remembers, in memory only and under one mutex, which user began which asset. IDs are lowered on
 * every access, so either spelling matches. Beginning an asset again replaces its user; an unknown
 * asset belongs to nobody.
 */
#include "CorvixWAS/assets/UnfinishedUploads.h"

namespace server {

UnfinishedUploads& UnfinishedUploads::sharedInstance()
{
    static UnfinishedUploads uploads;
    return uploads;
}

void UnfinishedUploads::begin(const QString& assetID, const QString& userID)
{
    const std::scoped_lock lock(m_mutex);
    m_userByAsset.insert(assetID.toLower(), userID);
}

void UnfinishedUploads::end(const QString& assetID)
{
    const std::scoped_lock lock(m_mutex);
    m_userByAsset.remove(assetID.toLower());
}

bool UnfinishedUploads::belongsTo(const QString& assetID, const QString& userID) const
{
    const std::scoped_lock lock(m_mutex);
    const auto found = m_userByAsset.constFind(assetID.toLower());
    return found != m_userByAsset.cend() && *found == userID;
}

} // namespace server
