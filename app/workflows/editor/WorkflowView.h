#pragma once

#include "controls/DXSlateOutlineView.h"

/// A list of workflows whose drags show a small icon, because a picture of the rows would hide the project below it.
class WorkflowView : public DXSlateOutlineView {
public:
    WorkflowView(QAbstractItemModel* model, const QString& accessibleName, const QString& placeholder);

protected:
    void startDrag(Qt::DropActions actions) override;
};
