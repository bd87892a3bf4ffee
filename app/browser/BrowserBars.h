#pragma once

#include "app/browser/common/BarParts.h"

#include <QObject>

class ControlBar;
class DXSearchResult;
class DXSlateIndicator;
class DXSlateLabel;
class DXSlatePagerView;
class DXSlateRokButton;
class QHBoxLayout;

/// The strips above and below the result view: Back, the count and the sort order; the pager, the zoom and the
/// monitors. The sort and zoom controls show and set their preferences.
class BrowserBars : public QObject {
    Q_OBJECT
public:
    /// The two bars are children of `parent`, which lays them out.
    explicit BrowserBars(QWidget* parent);

    ControlBar* topBar() const { return m_topBar; }
    ControlBar* bottomBar() const { return m_bottomBar; }

    void setComment(const QString& text);
    void setSearching(bool searching);
    void setBackShown(bool shown);
    void setZoomShown(bool shown);

    /// Sets the pager by a page; null, like an empty search, gives page 0 of 1.
    void showPages(const DXSearchResult* page);

signals:
    void backClicked();
    void pageChanged(int pageNumber);

private:
    void setupSortControls(QHBoxLayout& row);

    ControlBar* m_topBar;
    ControlBar* m_bottomBar;
    DXSlateRokButton* m_backButton;
    DXSlateLabel* m_commentField;
    DXSlateIndicator* m_searchIndicator;
    DXSlatePagerView* m_pager;
    QWidget* m_zoom;
};

/// The words for the number of assets selected; empty for none.
QString selectedCountStringWithCount(qint64 count);
