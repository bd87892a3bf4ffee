/*
 * Lets the user change pages by button or by typing a number. Both ways lead through goTo(), which
 * limits the page and emits pageChanged if it really changed; the public setters update the
 * display without a signal. m_page and m_total are the whole state, and refresh() derives the
 * texts and the enabled parts from them.
 */
#include "controls/DXSlatePagerView.h"

#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

DXSlatePagerView::DXSlatePagerView(QWidget* parent)
    : QWidget(parent), m_previous(new DXSlateRokButton("chevron-left", LocalizedString("controls.pager.previous"))),
      m_number(new QLineEdit), m_totalLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_next(new DXSlateRokButton("chevron-right", LocalizedString("controls.pager.next")))
{
    m_number->setAccessibleName(LocalizedString("controls.pager.page"));
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFont(look::font(look::Font::Small));
    // Seven digits always fit an int. Empty has to be allowed too, as QLineEdit reports
    // editingFinished only for acceptable input.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,7}"), this));
    m_totalLabel->setElideMode(Qt::ElideNone);
    for (DXSlateRokButton* button : {m_previous, m_next})
        button->setIconSize({12, 12});

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(4);
    for (QWidget* part : std::initializer_list<QWidget*>{m_previous, m_number, m_totalLabel, m_next})
        row->addWidget(part);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(m_previous, &QAbstractButton::clicked, this, [this] { goTo(m_page - 1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { goTo(m_page + 1); });
    connect(m_number, &QLineEdit::editingFinished, this,
            [this] { goTo(m_number->text().isEmpty() ? m_page : m_number->text().toInt()); });
    refresh();
}

DXSlatePagerView::~DXSlatePagerView()
{
    // The field loses the focus as its window closes, by then no longer a pager's: that edit goes nowhere.
    m_number->disconnect(this);
}

void DXSlatePagerView::setPageNumber(int page)
{
    // There is no upper limit here, so the page may be set before the total is known.
    m_page = std::max(1, page);
    refresh();
}

void DXSlatePagerView::setTotalPageNumber(int total)
{
    m_total = std::max(1, total);
    refresh();
}

void DXSlatePagerView::goTo(int page)
{
    const int before = m_page;
    // Of 5 pages, 9 leads to 5 and 0 to 1. The field is rewritten even if the page stays the same,
    // so a number out of range does not remain in it.
    setPageNumber(std::min(page, m_total));
    if (m_page != before)
        emit pageChanged(m_page);
}

void DXSlatePagerView::refresh()
{
    m_number->setText(QString::number(m_page));
    // Sized for the total, so the field keeps its width while paging.
    m_number->setFixedSize(m_number->fontMetrics().horizontalAdvance(QString::number(m_total)) + 26, 22);
    m_number->setEnabled(m_total > 1);
    m_totalLabel->setText(LocalizedString("controls.pager.total", decimalString(m_total)));
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < m_total);
}
