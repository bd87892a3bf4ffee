/*
 * Sends notices over the session bus without waiting, and runs a notice's callback when the user
 * activates it. The reply to each call brings the id under which the callback is kept; the signals
 * that come later carry that id and take the callback out again.
 */
#include "platform/desktop/NoticeBoard.h"

#include <QDBusConnection>
#include <QDBusPendingReply>

namespace desktop {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kMillisecondsShown = 10'000;

} // namespace

NoticeBoard& NoticeBoard::shared()
{
    // Made with new because its parent, qApp, deletes it. The application object must exist before
    // the first call.
    static auto* board = new NoticeBoard;
    return *board;
}

NoticeBoard::NoticeBoard() : QObject(qApp)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect({}, kPath, kService, "ActionInvoked", this, SLOT(invoked(uint)));
    bus.connect({}, kPath, kService, "NotificationClosed", this, SLOT(closed(uint)));
}

void NoticeBoard::show(const Notice& notice)
{
    // Keys and labels alternate. "default" is a click on the notice itself, "show" its button;
    // invoked() doesn't look at the key, so both run the same callback.
    QStringList actions{"default", ""};
    if (!notice.actionTitle.isEmpty())
        actions << "show" << notice.actionTitle;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    // The 0 means that no earlier notice is replaced. The message is escaped because the service
    // may read the body as markup.
    call << notice.application << uint(0) << QString("trovanedesk") << notice.title << notice.message.toHtmlEscaped()
         << actions << QVariantMap() << kMillisecondsShown;

    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, activated = notice.activated] {
        if (const QDBusPendingReply<uint> reply = *watcher; reply.isValid() && activated)
            m_actions.insert(reply.value(), activated);
        watcher->deleteLater();
    });
}

void NoticeBoard::invoked(uint id)
{
    // Taking the callback out lets it run once at most. An id that isn't known gives an empty
    // function, which is skipped.
    if (const auto action = m_actions.take(id))
        action();
}

void NoticeBoard::closed(uint id)
{
    m_actions.remove(id);
}

} // namespace desktop
