#pragma once

#include "app/annotations/AnnotationTimeline.h"
#include "app/players/AnnotationPane.h"

#include <QPointer>

class AnnotationEditor;
class AnnotationListView;
class AnnotationStore;

/// What the user does to annotations, from the players, the menus and the pane. Whatever changes the catalog checks
/// the right to edit first.
class AnnotationActions : public QObject, public AnnotationPane {
    Q_OBJECT
public:
    AnnotationActions(AnnotationStore& store, const AnnotationTimeline& timeline, AnnotationListView& list);

    client::AssetPtr playableAsset() const override { return m_timeline.playableAsset(); }
    void selectAnnotation(const client::AnnotationPtr& annotation) override;
    void editAnnotation(const client::AnnotationPtr& annotation) override { openEditor(annotation, false); }

    void addMarkerAction() override { addMarkerWithEdit(true); }
    void addKeywordAction() override;
    void addFavoriteAction() override { addFavoriteWithEdit(true); }
    void addMarkerWithEdit(bool edit) override;
    void addFavoriteWithEdit(bool edit) override;
    void addKeywordWithString(const QString& keywords) override;
    void removeAllKeywords() override;

    /// Removes the selected rows; with none, the mark that is selected on the timeline.
    void removeAnnotationsAction() override;

    void markInAction() override { m_timeline.markIn(); }
    void markOutAction() override { m_timeline.markOut(); }
    void wholeMarkAction() override { m_timeline.markWhole(); }
    void clearMarkAction() override { m_timeline.clearMarks(); }

    /// Opens the editor of the one selected row.
    void editAnnotationAction();
    void colorSelectedAnnotations(client::ColorLabel color);

    /// Saves and closes the editor, if one is open.
    void finishEditing();

signals:
    /// The pane should come to the front, as the user is adding or editing.
    void paneWanted();

private:
    bool beginAdding();
    void warnOfMissingMarks(const QString& textKey);

    /// The annotation of that kind over exactly the marked range; without such a range, the selected one.
    client::AnnotationPtr existingRange(client::MarkerType kind) const;
    client::AnnotationPtr create(client::MarkerType kind, AnnotationTimeline::Range range, const QString& comment);
    void openEditor(const client::AnnotationPtr& annotation, bool isNew);

    AnnotationStore& m_store;
    const AnnotationTimeline& m_timeline;
    AnnotationListView& m_list;
    QPointer<AnnotationEditor> m_editor;
    bool m_isWarning = false;
};
