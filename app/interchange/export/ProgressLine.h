#pragma once

#include <QString>

#include <functional>
#include <memory>

class DXProgressWindow;
class QObject;

namespace interchange {

/// Carries news from background work to its sheet. Any thread may report, as often as it likes: the window thread
/// shows only the latest, and nothing once the sheet is gone.
class ProgressLine {
public:
    /// Main thread. Without a sheet the reports go nowhere.
    explicit ProgressLine(DXProgressWindow* sheet);

    /// The same for another view, which `display` fills.
    using Display = std::function<void(const QString& message, const QString& status, double fraction)>;
    ProgressLine(const QObject* view, Display display);

    /// A negative fraction says that the end is unknown.
    void report(const QString& message, const QString& status, double fraction = -1) const;

    /// Says "3 / 12" below the bar.
    void reportCount(const QString& message, qsizetype done, qsizetype total) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace interchange
