/*
 * Hands progress from background threads to the main thread through one shared slot. A report puts
 * its news in the slot and posts a call to show if the slot was empty; otherwise the call already
 * posted will find the newer news. That call holds the shared state, so it stays valid after the
 * ProgressLine itself is gone.
 */
#include "app/interchange/export/ProgressLine.h"

#include "controls/DXProgressWindow.h"
#include "controls/Figures.h"
#include "platform/Format.h"

namespace interchange {

struct ProgressLine::State {
    struct News {
        QString message;
        QString status;
        double fraction = 0;
    };

    QPointer<const QObject> view;
    Display display;
    std::mutex mutex;
    std::optional<News> waiting;

    /// Gives what was waiting before.
    std::optional<News> exchange(std::optional<News> news)
    {
        const std::scoped_lock lock(mutex);
        return std::exchange(waiting, std::move(news));
    }

    void show()
    {
        // The slot is emptied before the display, so that a report arriving meanwhile posts a new
        // call.
        const std::optional<News> news = exchange(std::nullopt);
        if (view && news)
            display(news->message, news->status, news->fraction);
    }
};

// A null sheet makes the view null too, so show does not call this function and the sheet is not
// touched.
ProgressLine::ProgressLine(DXProgressWindow* sheet)
    : ProgressLine(sheet, [sheet](const QString& message, const QString& status, double fraction) {
          sheet->setMessage(message);
          sheet->setStatus(status);
          if (fraction >= 0)
              sheet->setProgress(std::min(fraction, 1.0));
      })
{}

ProgressLine::ProgressLine(const QObject* view, Display display) : m_state(std::make_shared<State>())
{
    m_state->view = view;
    m_state->display = std::move(display);
}

void ProgressLine::report(const QString& message, const QString& status, double fraction) const
{
    if (!m_state->exchange(State::News{message, status, fraction}))
        dispatch::onMain([state = m_state] { state->show(); });
}

void ProgressLine::reportCount(const QString& message, qsizetype done, qsizetype total) const
{
    report(message, formatText("%@ / %@", decimalString(done), decimalString(total)), double(done) / double(total));
}

} // namespace interchange
