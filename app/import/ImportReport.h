#pragma once

#include "app/import/model/ImportRun.h"

/// "3 items were imported into the Project “Shoot”."
QString successMessage(qint64 count, const client::DXProject& target);

/// What the report says of the files that were imported but can't be read; empty for none.
QString unreadableMessage(const QList<DXFailedAssetInfo>& unreadable);

/// Tells the user how an import went: by a notice, by an alert unless that is switched off, and by the list of
/// failures.
void reportImport(const ImportOutcome& outcome);

/// Offers the list of the failed items.
void showErrorReportWithFailedItems(const QList<DXFailedAssetInfo>& failures);
