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

    QPointer<DXProgressWindow> sheet;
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
        const std::optional<News> news = exchange(std::nullopt);
        if (!sheet || !news)
            return;
        sheet->setMessage(news->message);
        sheet->setStatus(news->status);
        if (news->fraction >= 0)
            sheet->setProgress(std::min(news->fraction, 1.0));
    }
};

ProgressLine::ProgressLine(DXProgressWindow* sheet) : m_state(std::make_shared<State>())
{
    m_state->sheet = sheet;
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
