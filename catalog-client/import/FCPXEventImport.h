#pragma once

#include "catalog-client/import/ImportBatch.h"

namespace client {

/// Catalogs the media of a Final Cut Pro event where they lie. A light handle, like `ProjectImport`.
class FCPXEventImport {
public:
    explicit FCPXEventImport(FCPXEventPtr event) : m_event(std::move(event)) {}

    /// Fails with 10009 without the package, and with 10005 in a network library.
    Result<> createAssetsWithImportAssets(const ImportBatch& batch) const;
    void createAssetsWithImportAssets(ImportBatch batch, const QObject* context, Completion<> completion) const;

private:
    FCPXEventPtr m_event;
};

} // namespace client
