#pragma once

#include "catalog-client/core/DXAnnotation.h"
#include "controls/DXSlateOutlineView.h"

class DXAnnotationCellView;

/// The rows of the annotation pane. It speaks of annotations, not of row numbers.
class AnnotationListView : public DXSlateTableView {
    Q_OBJECT
public:
    AnnotationListView();

    const client::AnnotationList& items() const { return m_items; }

    /// Those that stay keep their selection, and the list keeps its place.
    void setItems(const client::AnnotationList& items, const QString& searchText);

    /// In the order of the rows.
    client::AnnotationList selectedAnnotations() const;

    /// Selects just those that are listed, and scrolls to the last. It does not send `annotationChosen`.
    void selectAnnotations(const client::AnnotationList& annotations);

    /// Draws the rows.
    DXAnnotationCellView& cell() const { return *m_cell; }

signals:
    /// The user selected a row.
    void annotationChosen(const client::AnnotationPtr& annotation);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Model;

    void setSelected(const client::AnnotationList& annotations, const client::AnnotationPtr& current);

    client::AnnotationList m_items;
    Model* m_model;
    DXAnnotationCellView* m_cell;
    bool m_isQuiet = false;
};
