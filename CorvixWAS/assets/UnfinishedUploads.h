#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace server {

/// The assets that users who may not edit have created and not yet completed: those they may still take back.
/// Any thread.
class UnfinishedUploads {
public:
    static UnfinishedUploads& sharedInstance();

    void begin(const QString& assetID, const QString& userID);
    void end(const QString& assetID);
    bool belongsTo(const QString& assetID, const QString& userID) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_userByAsset;
};

} // namespace server
