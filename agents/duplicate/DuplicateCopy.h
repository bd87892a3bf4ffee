#pragma once

#include "CorvixWAS/duplicates/jobs/DXDuplicateSqlite.h"
#include "platform/Dispatch.h"
#include "platform/link/Connection.h"

namespace agents {

/// Carries out one duplicate job, on the calling thread.
class DuplicateCopy {
public:
    DuplicateCopy(server::DuplicateJob job, ipc::ConnectionPtr catalog, CancelToken cancel);

    /// Asks for the paths and copies. False when the server can't give them now: the job must wait.
    bool run();

    /// Tells the server how the copy ended. False when it could not record that; call again later.
    bool report();

    bool succeeded() const { return m_succeeded; }

private:
    bool makeMedia();
    Result<> startCopyAtPath(const QString& source, const QString& destination);
    void recordProgress(qint64 done, qint64 total);
    QString packagePath(const QString& key) const;

    const server::DuplicateJob m_job;
    const ipc::ConnectionPtr m_catalog;
    const CancelToken m_cancel;
    QString m_source;
    QString m_destination;
    QVariantMap m_asset;
    double m_lastPercent = 0;
    bool m_succeeded = false;
};

} // namespace agents
