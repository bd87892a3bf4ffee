#pragma once

#include "controls/DXSlateColorView.h"

class DXSlateIndicator;
class DXSlateLabel;
class QLabel;
class SidebarNode;

namespace extension {

/// Says where the browser looks and how much it found. The browser adds its view controls at the right.
class StatusBar : public ControlBar {
public:
    StatusBar();

private:
    void showPath(const SidebarNode& node);
    void showCount(qsizetype selectedCount);

    QLabel* m_assetTypeImage;
    DXSlateLabel* m_pathStringLabel;
    DXSlateLabel* m_totalItemsLabel;
    DXSlateIndicator* m_searchIndicator;
};

} // namespace extension
