#pragma once

#include "catalog-client/core/Models.h"

#include <QObject>

class AnnotationListView;
class AnnotationStore;
class AnnotationTimeline;
struct DXAnnotationImporter;

/// Brings annotations in from files and the clipboard, and takes the listed ones out to them.
class AnnotationTransfer : public QObject {
public:
    enum class ImportType { SRT, FCPXML };
    enum class ExportType { FCPXML, FCP7XML, PremiereXML, CSV };

    AnnotationTransfer(AnnotationStore& store, const AnnotationTimeline& timeline, AnnotationListView& list);

    void copy() const;

    /// Pasting and importing need the player, which knows how long the asset is.
    bool canPaste() const;
    void paste();
    void importAnnotationWithImportType(ImportType type);

    bool canExport(ExportType type) const;
    void exportAnnotations(ExportType type);

private:
    qint64 durationValue() const;
    void importFile(const DXAnnotationImporter& importer, qint64 durationValue);

    AnnotationStore& m_store;
    const AnnotationTimeline& m_timeline;
    AnnotationListView& m_list;
};
