/*
 * Sets up a list over a given model and starts its drags itself, with the model's data and a small
 * icon.
 */
#include "app/workflows/editor/WorkflowView.h"

#include "controls/Look.h"

WorkflowView::WorkflowView(QAbstractItemModel* model, const QString& accessibleName, const QString& placeholder)
{
    setModel(model);
    setAccessibleName(accessibleName);
    setPlaceholderText(placeholder);
    setAlternatingRowColors(true);
}

void WorkflowView::startDrag(Qt::DropActions actions)
{
    // Null when the selection includes a project; no drag starts then.
    QMimeData* data = model()->mimeData(selectedIndexes());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(look::icon("diagram-3-fill", look::colors().accent).pixmap({24, 24}, devicePixelRatioF()));
    // The negative hot spot puts the icon below and to the right of the pointer.
    drag->setHotSpot({-look::kMargin, -look::kMargin});
    drag->exec(actions);
}
