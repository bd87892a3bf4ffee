#pragma once

#include "app/browser/views/ItemViewController.h"

/// The result page as tall rows, each with a thumbnail, lines of text and the asset's marks.
class DXHybridViewController : public ItemViewController {
    Q_OBJECT
public:
    explicit DXHybridViewController(ViewOptions options = {}, QWidget* parent = nullptr);
};
