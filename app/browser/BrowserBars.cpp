/*
 * Builds the bars above and below the browser and offers setters to update them. Clicks on the
 * back button and the pager leave as signals, while the sort controls read and write the
 * preferences directly and follow changes made elsewhere. The results come in through showPages(),
 * which also puts the pager into its empty state at the start.
 */
#include "app/browser/BrowserBars.h"

#include "app/Utils/Commands.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/DXSearchResult.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePagerView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace {

QHBoxLayout* rowIn(QWidget* widget)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins({});
    row->setSpacing(4);
    return row;
}

// The command gets the button, so no click handler is connected here.
void addMonitorButton(QHBoxLayout& row, CommandId id, const QString& iconName, const QString& toolTipKey)
{
    auto* button = new DXSlateRokButton(iconName, LocalizedString(toolTipKey));
    row.addWidget(button);
    commands::attach(button, id);
}

} // namespace

// The controls are made without a parent and pass to the bars' widgets when they are added to the
// rows below.
BrowserBars::BrowserBars(QWidget* parent)
    : QObject(parent), m_topBar(new ControlBar(Qt::BottomEdge, parent)),
      m_bottomBar(new ControlBar(Qt::TopEdge, parent)),
      m_backButton(new DXSlateRokButton("chevron-left", LocalizedString("browser.back.tooltip"))),
      m_commentField(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)),
      m_searchIndicator(new DXSlateIndicator), m_pager(new DXSlatePagerView), m_zoom(new ZoomControl)
{
    m_backButton->setText(LocalizedString("browser.back"));
    m_commentField->setObjectName("commentField");
    m_commentField->setElideMode(Qt::ElideMiddle);
    connect(m_backButton, &QAbstractButton::clicked, this, &BrowserBars::backClicked);
    connect(m_pager, &DXSlatePagerView::pageChanged, this, &BrowserBars::pageChanged);

    QHBoxLayout* top = m_topBar->row();
    top->addWidget(m_backButton);
    top->addSpacing(4);
    top->addWidget(m_commentField);
    top->addWidget(m_searchIndicator);
    top->addStretch();
    setupSortControls(*top);

    // Two sides of equal width keep the pager in the middle, whatever they show.
    auto* left = new QWidget;
    auto* right = new QWidget;
    QHBoxLayout* monitors = rowIn(left);
    addMonitorButton(*monitors, CommandId::ShowFrameioUploadMonitor, "cloud-arrow-up",
                     "inspector.frameiomonitor.tooltip");
    addMonitorButton(*monitors, CommandId::ShowActiveSessions, "people", "inspector.sessionmonitor.tooltip");
    monitors->addStretch();
    QHBoxLayout* zoom = rowIn(right);
    zoom->addStretch();
    zoom->addWidget(m_zoom);

    QHBoxLayout* bottom = m_bottomBar->row();
    // Equal stretch on both sides with none on the pager is what shares out the remaining width
    // evenly.
    bottom->addWidget(left, 1);
    bottom->addWidget(m_pager);
    bottom->addWidget(right, 1);
    // Leaves the pager disabled until a first result arrives.
    showPages(nullptr);
}

void BrowserBars::setupSortControls(QHBoxLayout& row)
{
    auto* field = new QComboBox;
    field->setAccessibleName(LocalizedString("browser.sort"));
    // The combo box shows the translated name and carries the stored one as data, so the
    // preference doesn't depend on the language.
    for (const QString& name : preferences::sortFieldList())
        field->addItem(LocalizedString(formatText("sortfield.%@", name)), name);
    auto* direction = new DXSlateAscendButton;

    // Copies the preferences into the controls. findData() gives -1 for a field that isn't in the
    // list, and the first entry is then shown without changing the preference.
    const auto showOrder = [field, direction] {
        field->setCurrentIndex(std::max(field->findData(preferences::sortFieldName()), 0));
        direction->setChecked(preferences::sortAscending());
    };
    showOrder();
    preferences::sortFieldName.changed.observe(field, showOrder);
    preferences::sortAscending.changed.observe(field, showOrder);
    // activated and clicked come from the user, not from setCurrentIndex() or setChecked(). With
    // currentIndexChanged or toggled instead, showOrder would write back what it had just read.
    connect(field, &QComboBox::activated, [field] { preferences::sortFieldName.set(field->currentData().toString()); });
    connect(direction, &QAbstractButton::clicked, [](bool on) { preferences::sortAscending.set(on); });

    row.addWidget(new DXSlateLabel(field->accessibleName(), look::Font::Small, DXSlateLabel::Tone::Secondary));
    row.addSpacing(2);
    row.addWidget(field);
    row.addWidget(direction);
}

void BrowserBars::setComment(const QString& text)
{
    m_commentField->setText(text);
}

void BrowserBars::setSearching(bool searching)
{
    m_searchIndicator->setAnimating(searching);
}

void BrowserBars::setBackShown(bool shown)
{
    m_backButton->setVisible(shown);
}

void BrowserBars::setZoomShown(bool shown)
{
    m_zoom->setVisible(shown);
}

// Null and a result with zero pages are treated alike: a total of 1, number 0 and a disabled
// pager.
void BrowserBars::showPages(const DXSearchResult* page)
{
    const bool hasPages = page && page->pageCount() > 0;
    m_pager->setTotalPageNumber(hasPages ? static_cast<int>(page->pageCount()) : 1);
    m_pager->setPageNumber(hasPages ? static_cast<int>(page->pageNumber()) : 0);
    m_pager->setEnabled(hasPages);
}

// Zero gives an empty string and one has a text of its own without a number. From two on the
// number is formatted and put into the plural text.
QString selectedCountStringWithCount(qint64 count)
{
    if (count == 0)
        return {};
    return count == 1 ? LocalizedString("search.message.selectedcount")
                      : LocalizedString("search.message.selectedcounts", decimalString(count));
}
