/*
 * Builds the bar that narrows the annotation list and turns its state into an `AnnotationFilter`.
 * Kinds and colour live in preferences and the controls mirror them: a click writes the
 * preference, and the preference's change notice updates the control and emits `filterChanged`.
 * The text lives only in the search field, whose `textChanged` is passed on directly. The signal
 * carries nothing, so a listener has to call `filter()` for the new state.
 */
#include "app/annotations/AnnotationFilterBar.h"

#include "app/Utils/Preferences.h"
#include "controls/DXColorLabelMenuItemView.h"
#include "controls/DXColorLabelPotView.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateSearchField.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

using client::MarkerType;

namespace {

struct KindToggle {
    MarkerType kind;
    // The global preference itself, not a copy, so clicks here and changes made elsewhere meet in
    // one value.
    const Preference<bool>& isOn;
    const char* descriptionKey;
};

// The order here is the order of the buttons. The button handlers keep references to these
// elements, so the array has to outlive every bar.
const std::array kKindToggles{
    KindToggle{MarkerType::Marker, preferences::annotationMarkerFilter, "inspector.annotation.filter.markers"},
    KindToggle{MarkerType::KeywordRange, preferences::annotationKeywordFilter, "inspector.annotation.filter.keywords"},
    KindToggle{MarkerType::Favorite, preferences::annotationFavoriteFilter, "inspector.annotation.filter.favorites"},
};

} // namespace

AnnotationFilterBar::AnnotationFilterBar()
    : ControlBar(Qt::BottomEdge), m_searchField(new DXSlateSearchField), m_colorFilterView(new DXColorLabelPotView)
{
    m_searchField->setPlaceholderText(LocalizedString("search.annotations.placeholder"));
    connect(m_searchField, &QLineEdit::textChanged, this, &AnnotationFilterBar::filterChanged);
    offerRecentSearches();

    m_colorFilterView->setDisplayNoneLabel(true);
    m_colorFilterView->setWantClickEvent(true);
    // Needed once here, as the observer below hears only of later changes.
    m_colorFilterView->setSelectedLabel(preferences::annotationColorFilter());
    m_colorFilterView->setToolTip(LocalizedString("inspector.annotation.filter.color"));
    m_colorFilterView->setAccessibleName(m_colorFilterView->toolTip());
    connect(m_colorFilterView, &QAbstractButton::clicked, this, &AnnotationFilterBar::toggleColorPopover);
    preferences::annotationColorFilter.changed.observe(this, [this] {
        m_colorFilterView->setSelectedLabel(preferences::annotationColorFilter());
        emit filterChanged();
    });

    row()->addWidget(m_searchField, 1);
    row()->addWidget(makeKindToggles());
    row()->addWidget(m_colorFilterView);
}

QWidget* AnnotationFilterBar::makeKindToggles()
{
    auto* toggles = new SegmentedControl;
    toggles->setIndependent();
    for (const KindToggle& toggle : kKindToggles) {
        DXSlateRokButton* button = toggles->addIcon(int(toggle.kind), AnnotationKind::of(toggle.kind).icon,
                                                    LocalizedString(toggle.descriptionKey));
        button->setChecked(toggle.isOn());
        // `clicked` comes from the user alone; the `setChecked` in the observer below does not
        // raise it, so the two cannot call each other in a loop.
        connect(button, &QAbstractButton::clicked, this, [&toggle](bool on) { toggle.isOn.set(on); });
        toggle.isOn.changed.observe(this, [this, button, &toggle] {
            button->setChecked(toggle.isOn());
            emit filterChanged();
        });
    }
    return toggles;
}

void AnnotationFilterBar::offerRecentSearches()
{
    auto* menu = new QMenu(this);
    connect(m_searchField, &DXSlateSearchField::searchFieldSearchIconClicked, this, [this, menu] {
        menu->clear();
        // A search for "R&B" is entered as "R&&B", because Qt menus take a single & as the mark of
        // a shortcut letter. The action itself keeps the plain text.
        for (const QString& text : m_searchField->recentSearches())
            menu->addAction(QString(text).replace('&', "&&"), this,
                            [this, text] { annotationFilteringWithText(text); });
        m_searchField->setSearchMenu(menu->isEmpty() ? nullptr : menu);
    });
}

// With all three toggles off, `kinds` stays empty and the filter lets nothing through.
AnnotationFilter AnnotationFilterBar::filter() const
{
    AnnotationFilter filter{.color = client::ColorLabel(preferences::annotationColorFilter()),
                            .text = m_searchField->text()};
    for (const KindToggle& toggle : kKindToggles) {
        if (toggle.isOn())
            filter.kinds << toggle.kind;
    }
    return filter;
}

// Setting the text raises `textChanged`, and so `filterChanged`, but only if it differs from the
// present text.
void AnnotationFilterBar::annotationFilteringWithText(const QString& text)
{
    m_searchField->setText(text);
}

void AnnotationFilterBar::toggleColorPopover()
{
    // The pointer turns null by itself when the popover is destroyed, so a second click closes an
    // open popover and a later one opens a new one.
    if (m_colorPopover)
        return closeColorPopover();
    auto* swatches = new DXColorLabelMenuItemView;
    swatches->setSelectedLabel(preferences::annotationColorFilter());
    connect(swatches, &DXColorLabelMenuItemView::selected, this,
            [](int label) { preferences::annotationColorFilter.set(label); });
    connect(swatches, &DXColorLabelMenuItemView::finished, this, &AnnotationFilterBar::closeColorPopover);
    m_colorPopover = DXSlatePopover::showOnce(swatches, m_colorFilterView);
}

void AnnotationFilterBar::closeColorPopover()
{
    if (m_colorPopover)
        m_colorPopover->closePopover();
}
