#pragma once

#include "app/Sidebar/outline/DXSidebarOutlineView.h"

/// What dragging does in the sidebar: it reorders nodes, moves assets into projects and the trash, and imports files.
class SidebarDrops : public QObject, public SidebarDragHandler {
    Q_OBJECT

public:
    explicit SidebarDrops(DXSidebarOutlineView& outline) : QObject(&outline), m_outline(outline) {}

    std::unique_ptr<QMimeData> pasteboardWriterForItem(const SidebarNode& node) const override;
    Qt::DropAction validateDrop(const QMimeData& data, const DropPlace& place) const override;
    bool acceptDrop(const QMimeData& data, const DropPlace& place) override;

private:
    /// Nothing unless a row is being dragged; the empty node when that row has gone.
    std::optional<SidebarNode> draggedNode(const QMimeData& data) const;
    bool mayMove(const SidebarNode& node, const DropPlace& place) const;

    bool moveNode(const SidebarNode& node, const DropPlace& place);
    bool moveGroup(const client::ProjectPtr& group, const DropPlace& place, Completion<> moved);
    bool moveAssetsToProject(const QMimeData& data, const client::ProjectPtr& project);
    bool moveAssetsToTrash(const QMimeData& data);

    DXSidebarOutlineView& m_outline;
};
