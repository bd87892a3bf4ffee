#pragma once

#include "controls/DXSlateColorView.h"

#include <functional>

class DXSlateRokButton;
class QFrame;

/// A framed list with a bar of small buttons below it, for the sheets that edit lists.
class ListPane : public DXSlateColorView {
public:
    explicit ListPane(QFrame* list);

    DXSlateRokButton* addButton(const QString& iconName, const QString& description, std::function<void()> action);

private:
    ControlBar* m_bar;
};
