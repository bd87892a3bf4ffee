#pragma once

#include <QWidget>

/// The slider, between two step buttons, that shows and sets `preferences::thumbnailZoomValue`.
class ZoomControl : public QWidget {
public:
    ZoomControl();
};

/// The words for the number of assets found; empty for none.
QString totalSearchCountStringWithCount(qint64 count);
