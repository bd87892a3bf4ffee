/*
 * Shows a popover with the user sessions that CorvixKit reports, loaded once on construction and
 * again on a timer. Each answer sets the count label and refills one item model, which the outline
 * view displays. The static functions share one guarded pointer, so a call made while the popover
 * is visible closes it and otherwise a new one is built.
 */
#include "app/Window/Users/DXSessionPopup.h"

#include "app/Utils/TextUtilities.h"
#include "catalog-client/CorvixKit.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlatePopover.h"
#include "controls/Figures.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Texts.h"

using namespace client;

namespace {

constexpr auto kRefreshInterval = 800ms;

// Turns null by itself when the popover is destroyed, so the visibility test does not touch a dead
// object.
QPointer<DXSlatePopover> shownPopover;

} // namespace

void DXSessionPopup::showSessionPopup(QWidget* anchor)
{
    if (isShowSessionPopup())
        shownPopover->closePopover();
    else
        shownPopover = DXSlatePopover::showOnce(new DXSessionPopup, anchor, DXSlatePopover::Position::Above);
}

bool DXSessionPopup::isShowSessionPopup()
{
    return shownPopover && shownPopover->isVisible();
}

DXSessionPopup::DXSessionPopup()
    : m_model(new QStandardItemModel(this)),
      m_count(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary))
{
    const QString title = LocalizedString("login.monitor.title");
    DXSlateOutlineView* list = TwoLineDelegate::makeList(m_model, title);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setPlaceholderText(LocalizedString("login.monitor.none"));
    list->setFixedSize(420, 5 * TwoLineDelegate::kRowHeight);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    grid->addWidget(new DXSlateLabel(title, look::Font::Strong), 0, 0);
    grid->addWidget(m_count, 0, 1, Qt::AlignRight);
    grid->addWidget(list, 1, 0, 1, 2);

    loadCurrentSessionItems();
    m_refresh.every(kRefreshInterval, [this] { loadCurrentSessionItems(); });
}

void DXSessionPopup::loadCurrentSessionItems()
{
    // The exchange raises the flag and returns its old value. A tick that arrives while a request
    // is still out stops here, so a reply slower than 800 ms does not make requests pile up.
    if (std::exchange(m_isLoading, true))
        return;
    CorvixKit::sharedInstance().getUserSessions(this, [this](const QList<DXSession>& sessions) {
        m_isLoading = false;
        showSessions(sessions);
    });
}

void DXSessionPopup::showSessions(const QList<DXSession>& sessions)
{
    m_count->setText(LocalizedString("login.monitor.desc", decimalString(sessions.size())));
    // Resizing cuts surplus rows or adds empty ones, and the loop fills them all: going from 5
    // sessions to 3 drops rows 3 and 4. The list is not emptied first on each refresh.
    m_model->setRowCount(static_cast<int>(sessions.size()));
    for (int index = 0; const DXSession& session : sessions) {
        auto* row = new QStandardItem(look::icon("person-circle"), session.userID);
        row->setData(session.userName, TwoLineDelegate::DetailRole);
        row->setData(session.host, TwoLineDelegate::RemarkRole);
        row->setData(LocalizedString("login.monitor.last.access.time", mediumStringFromDate(session.loginDate)),
                     TwoLineDelegate::DetailRemarkRole);
        row->setToolTip(LocalizedString("login.monitor.last.access.time.tooltip"));
        // The model takes ownership of the new item and deletes the one it replaces.
        m_model->setItem(index++, row);
    }
}
