#pragma once

#include "app/annotations/AnnotationRules.h"
#include "controls/DXSlateColorView.h"

#include <QPointer>

class DXColorLabelPotView;
class DXSlatePopover;
class DXSlateSearchField;

/// The search field, the three kind toggles and the colour filter. All but the text are preferences.
class AnnotationFilterBar : public ControlBar {
    Q_OBJECT
public:
    AnnotationFilterBar();

    AnnotationFilter filter() const;
    void annotationFilteringWithText(const QString& text);
    void closeColorPopover();

signals:
    void filterChanged();

private:
    QWidget* makeKindToggles();
    void offerRecentSearches();
    void toggleColorPopover();

    DXSlateSearchField* m_searchField;
    DXColorLabelPotView* m_colorFilterView;
    QPointer<DXSlatePopover> m_colorPopover;
};
