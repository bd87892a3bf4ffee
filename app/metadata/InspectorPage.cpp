#include "app/metadata/InspectorPage.h"

#include "app/Utils/Notifications.h"

QWidget* makeInspectorPage(QWidget* content)
{
    auto* scrollView = new QScrollArea;
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setWidgetResizable(true);
    scrollView->setWidget(content);
    scrollView->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->setMinimumWidth(1); // Long texts shorten themselves; they never widen the page.
    return scrollView;
}

void followSelection(const QWidget* page, const std::function<void()>& changed, const std::function<void()>& closed)
{
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(page, changed);
    NOTI_SEARCH_COMPLETED.observe(page, changed); // An empty page has no view in front that would announce it.
    NOTI_SEARCH_FAILED.observe(page, changed);

    NOTI_LIBRARY_CONNECTING.observe(page, closed);
    NOTI_LIBRARY_SYNCING.observe(page, closed);
    NOTI_LIBRARY_NO_SELECTION.observe(page, closed);
}
