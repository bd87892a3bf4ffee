#pragma once

#include "controls/DXSlateHUDWindow.h"

class DXSlateLabel;
class DXSlateTokenField;
class QLineEdit;

/// Shows and edits the list of known tags (`TagList.h`).
class DXTagsWindow : public DXSlateHUDWindow {
    Q_OBJECT

public:
    explicit DXTagsWindow(QWidget* owner = nullptr);

private:
    void loadTags();
    void saveTags();
    void showMatches();

    QLineEdit* m_searchField;
    DXSlateLabel* m_matchesLabel;
    DXSlateTokenField* m_tagsField;
    DXSlateLabel* m_totalLabel;
};
