#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace http {
class Server;
}

namespace sharing {

/// Waits on the loopback host for the browser to come back from a sign-in page. Main thread.
class RedirectListener : public QObject {
public:
    /// `redirected` gets the authorization code, or why there is none. After a code, nothing more is reported until
    /// the next `newState`.
    explicit RedirectListener(Completion<QString> redirected);
    ~RedirectListener() override;

    /// Opens the port, unless it is open already. Without one in the address, any free port is taken.
    Result<> listen(const QUrl& redirect);

    /// The address that the service must send the browser to.
    const QUrl& redirectURL() const { return m_redirect; }

    /// A fresh random value, which the next redirect must carry.
    QString newState();

private:
    Result<QString> codeFrom(const QMap<QString, QString>& query) const;
    void take(const QMap<QString, QString>& query);

    const Completion<QString> m_redirected;
    QUrl m_redirect;
    QString m_state;
    std::unique_ptr<http::Server> m_server;
};

} // namespace sharing
