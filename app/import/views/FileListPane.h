#pragma once

#include "controls/DXSlateColorView.h"

class QHBoxLayout;

/// A framed list with a bar of controls below it, as the import sheets show files.
class FileListPane : public DXSlateColorView {
public:
    explicit FileListPane(QWidget* list);

    QHBoxLayout& bar() const { return *m_bar->row(); }

private:
    ControlBar* m_bar;
};
