#pragma once

#include <QObject>

#include <memory>

namespace extension {

class Host;
class TrovaneFCPXPluginViewController;

/// The extension's life: it builds the view, starts the services, hands the view to the host and opens a library.
/// When the host closes the view it tears all of that down, for good.
class TrovaneCutExtensionService : public QObject {
    Q_OBJECT

public:
    /// The profile must be installed.
    explicit TrovaneCutExtensionService(Host& host);
    ~TrovaneCutExtensionService() override;

    /// Null after the tear-down.
    TrovaneFCPXPluginViewController* viewController() const { return m_viewController.get(); }

    QString hostName() const;       ///< The last part of the host's bundle identifier.
    QString hostInfoString() const; ///< With its version.

    /// Stops the services and deletes the view.
    void extensionRelease();

signals:
    void finished();

private:
    Host& m_host;
    std::unique_ptr<TrovaneFCPXPluginViewController> m_viewController;
};

} // namespace extension
