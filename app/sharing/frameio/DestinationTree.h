#pragma once

#include "app/sharing/frameio/FrameIOModels.h"
#include "controls/DXSlateOutlineView.h"

class QStandardItem;
class QStandardItemModel;

namespace sharing {

/// The teams, projects and folders in which the user picks where files go. It loads one level ahead of what is shown,
/// and remembers which teams and projects were open.
class DestinationTree : public DXSlateOutlineView {
public:
    DestinationTree();

    void setTeams(const ModelList<DXFrameIOTeam>& teams, bool expandAll);

    /// The remote folder of the selected row; empty without one.
    QString selectedParentID() const;

private:
    class Row;

    Row* rowAt(const QModelIndex& index) const;
    template <typename Model>
    void setChildren(QStandardItem& parent, const ModelList<Model>& children);
    void loadAhead(const Row& parent);
    void remember(const QModelIndex& index, bool isExpanded) const;

    QStandardItemModel* m_model;
};

} // namespace sharing
