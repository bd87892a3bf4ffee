/*
 * Shows the message, bar and status of a running job, and turns a cancel into a request made at
 * most once. reject does not close the sheet: it marks m_cancel, and from then on setStatus drops
 * new texts, so late reports from the work cannot replace the cancelling notice.
 */
#include "controls/DXProgressWindow.h"

#include "controls/DXSlateLabel.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

DXProgressWindow::DXProgressWindow(const QString& title)
    : Sheet(title), m_message(new DXSlateLabel), m_bar(new DXSlateAppProgressBar),
      m_status(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_cancelButton(addCancelButton())
{
    m_message->setElideMode(Qt::ElideMiddle);
    m_bar->setAnimates(true);
    body()->setSpacing(look::kSpacing);
    body()->addWidget(m_message);
    body()->addWidget(m_bar);
    body()->addWidget(m_status);
}

void DXProgressWindow::setMessage(const QString& text)
{
    m_message->setText(text);
}

void DXProgressWindow::setStatus(const QString& text)
{
    if (!wantCancel())
        m_status->setText(text);
}

void DXProgressWindow::setProgress(double fraction)
{
    m_bar->setFloatValue(fraction);
}

void DXProgressWindow::setCancellable(bool cancellable)
{
    m_cancelButton->setVisible(cancellable);
}

void DXProgressWindow::reject()
{
    // Asked relative to the sheet, so the answer depends on setCancellable and not on whether the
    // sheet is on screen.
    if (wantCancel() || !m_cancelButton->isVisibleTo(this))
        return;
    // Must come before the cancel, after which setStatus would ignore it.
    setStatus(LocalizedString("controls.progress.cancelling"));
    m_cancel.cancel();
    m_cancelButton->setEnabled(false);
    emit cancelRequested();
}
