#pragma once

#include "app/import/model/ImportRequest.h"

#include <QObject>

/// One item that could not be imported.
struct DXFailedAssetInfo {
    client::DXImportAsset asset;
    Error error;
};

struct ImportOutcome {
    client::ProjectPtr project;
    qint64 importSuccessCount = 0;
    QList<DXFailedAssetInfo> failedFiles;
    QList<DXFailedAssetInfo> unreadableFiles; ///< Imported, and counted so, but their media can't be read.
    qint64 skippedCount = 0;                  ///< Left out as already in the library.
};

/// "2 files were left out: they are already in the library." `isAll` when nothing else was imported.
QString skippedMessage(qint64 count, bool isAll);

/// How far an import is, in words and fractions: of the whole, and of the file in hand.
struct TransferStatus {
    QString activity;
    QString position;
    QString size;
    double fraction = 0;
    QString fileName;
    QString fileSize;
    double fileFraction = 0;
};

/// Carries out an import that has passed its checks: leaves out protected media, makes the new project, leaves out
/// duplicates, and imports the rest. Deleting it cancels it. Main thread.
class ImportRun : public QObject {
    Q_OBJECT

public:
    ImportRun(ImportRequest request, QObject* parent);
    ~ImportRun() override { cancel(); }

    void start();
    /// Undoes the item in progress and sends no further signal. The items before it stay.
    void cancel() { m_cancel.cancel(); }

signals:
    void statusChanged(const TransferStatus& status);
    void foundProtectedContent();
    /// One of these two ends the run. NOTI_IMPORT_COMPLETED follows a run that began to import, even a cancelled one.
    void finished(const ImportOutcome& outcome);
    void failed(const QString& message);

private:
    void startImportingWithProject();
    void createProject();
    void importingWithProject(const client::ProjectPtr& project);
    void checkDuplicatedMedia();
    void startImporting();
    void importAssets(const QList<client::DXImportAsset>& assets);
    void advance(const client::ImportProgress& progress);
    void complete(const Result<>& result);

    ImportRequest m_request;
    ImportOutcome m_outcome;
    CancelToken m_cancel;
    qint64 m_itemCount = 0;
    qint64 m_totalBytes = 0;
    qint64 m_finishedBytes = 0;
};
