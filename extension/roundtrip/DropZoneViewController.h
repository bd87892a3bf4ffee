#pragma once

#include "controls/EmptyStateView.h"
#include "platform/Result.h"

namespace extension {

/// Takes a project that is dragged from the editor, or an FCPXML file of one, and offers to put it on the masters.
class DropZoneViewController : public EmptyStateView {
public:
    explicit DropZoneViewController(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDragging(bool dragging);
    void extractFCPXML(std::function<Result<QByteArray>()> readText);

    bool m_dragging = false;
};

} // namespace extension
