#include "app/metadata/InspectorPage.h"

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
