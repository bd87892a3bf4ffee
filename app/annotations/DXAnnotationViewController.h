#pragma once

#include "app/Utils/Notifications.h"
#include "app/annotations/AnnotationActions.h"
#include "app/annotations/AnnotationStore.h"
#include "app/annotations/AnnotationTransfer.h"

#include <QWidget>

class AnnotationFilterBar;
class DXSlateLabel;
class DXSlateRokButton;
class EmptyStateView;

/// The inspector's annotation pane. It follows the browser's selection, lists the annotations of the one selected video
/// or sound, and binds the Annotation menu.
class DXAnnotationViewController : public QWidget {
    Q_OBJECT
public:
    /// Makes itself the play view's annotation pane.
    DXAnnotationViewController(DXPlayViewController& playView, QUndoStack& undoStack);
    ~DXAnnotationViewController() override;

    const AnnotationStore& store() const { return m_store; }

    /// Calls `done` once every edit made so far has been answered.
    void whenEditsAnswered(std::function<void()> done) { m_store.whenIdle(std::move(done)); }
    AnnotationListView& list() const { return *m_list; }
    AnnotationActions& annotationActions() { return m_actions; }

    /// The text of the sidebar's search field while that searches annotations. The pane's own field mirrors it.
    std::function<std::optional<QString>()> sidebarSearchText;

private:
    QWidget* makeToolbar();
    void connectList();
    void bindCommands();
    void observeBrowser();

    void showItems(const ThumbnailItemList& items);
    void followSearch(const SearchResultPtr& result);
    void reloadList();
    void showMessage();
    /// The list writes places and lengths as the player shows its time.
    void followPlayersTime();
    void selectArrivals(const client::AnnotationList& annotations);
    bool listKeyPressed(const QKeyEvent& event);
    void showListMenu(const QPoint& globalPosition);

    QPointer<DXPlayViewController> m_playView;
    AnnotationFilterBar* m_filterBar;
    AnnotationListView* m_list;
    EmptyStateView* m_message;
    DXSlateLabel* m_countLabel;
    DXSlateRokButton* m_exportButton = nullptr;

    AnnotationStore m_store;
    AnnotationTimeline m_timeline;
    AnnotationActions m_actions;
    AnnotationTransfer m_transfer;
    qsizetype m_selectedCount = 0; ///< Of the browser's items.
};
