#pragma once

#include "platform/Guarded.h"
#include "platform/http/Server.h"

#include <QUrl>

/// Local stand-ins for the outside services, over real HTTP. They turn away what the real ones would, and making one
/// points the settings at it.
namespace standin {

using Fields = QMap<QString, QString>;

/// Plays the browser: fetches a page and follows its redirects. Gives the last status.
int browse(const QString& url);

/// What both services share: one client, one user, single-use codes and tokens that can be made to run out.
class Service {
public:
    virtual ~Service() = default;

    /// Each request so far, as "METHOD target".
    QStringList requests(const QString& beginning = {}) const;

    /// Answers the next request that begins so, as "METHOD target", with 500.
    void failOnce(const QString& beginning);

    void revokeAccessToken();

protected:
    void start();
    QString host() const;

    virtual http::ServerResponse answer(const http::ServerRequest& request) = 0;
    http::ServerResponse authorize(const http::ServerRequest& request);
    http::ServerResponse grant(const Fields& form, const http::BasicCredentials& client);
    std::optional<http::ServerResponse> refuseStranger(const http::ServerRequest& request) const;

    mutable std::mutex m_mutex;
    std::unique_ptr<http::Server> m_server;

private:
    QStringList m_requests;
    QStringList m_failures;
    QString m_code;
    QString m_redirect;
    QString m_accessToken;
    QString m_refreshToken;
};

/// The team "Studio" has the project "Film" (root folder "root/1"), which holds the folder "Dailies". The files are
/// called "file1", "file2" and so on, and get three upload addresses each.
class FrameIO : public Service {
public:
    FrameIO();
    ~FrameIO() override;

    /// The same as going through the sign-in sheet.
    void signIn();

    /// The server that takes the parts. It is apart, so that it can be out of reach.
    void setStorageRunning(bool running);

    /// The answer to the part "file1/0" from now on. With `kHold` it waits until that is changed.
    void answerPart(const QString& part, int status);
    static constexpr int kHold = 0;

    Guarded<QStringList> parts;    ///< "file1/0=bytes", as they arrive.
    Guarded<QStringList> files;    ///< "parent/name size"
    Guarded<QStringList> comments; ///< "file1@frame text"

private:
    http::ServerResponse answer(const http::ServerRequest& request) override;
    http::ServerResponse create(const QString& parent, const Fields& form);
    http::ServerResponse store(const http::ServerRequest& request);

    const int m_storagePort;
    std::condition_variable m_released;
    QMap<QString, int> m_partAnswers;
    std::unique_ptr<http::Server> m_storage;
};

class YouTube : public Service {
public:
    YouTube();
    ~YouTube() override;

    std::atomic_bool losesSecondHalf = false; ///< Keeps half of the first transfer, and fails it.
    std::atomic_bool isOverloaded = false;    ///< Fails every transfer.
    Guarded<QVariantMap> video;
    Guarded<QString> contentType;
    Guarded<QByteArray> bytes;

private:
    http::ServerResponse answer(const http::ServerRequest& request) override;
    http::ServerResponse receive(const http::ServerRequest& request);

    qint64 m_size = 0;
};

} // namespace standin
