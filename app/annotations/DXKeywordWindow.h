#pragma once

#include "controls/DXSlateHUDWindow.h"

class AnnotationPane;
class DXSlateTokenField;

/// Sets the keywords that Ctrl with a digit from 1 to 9 gives to a keyword range, and has a button for each.
class DXKeywordWindow : public DXSlateHUDWindow {
    Q_OBJECT
public:
    DXKeywordWindow(AnnotationPane& pane, QWidget* owner);

private:
    void saveKeywords();

    std::map<QString, DXSlateTokenField*> m_fields; ///< By digit.
};
