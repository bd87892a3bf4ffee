#pragma once

#include "platform/Clock.h"

#include <QObject>

/// Loads a network library's live folders again every five seconds, for as long as one of them is being scanned.
/// Main thread.
class DXScanStatusUpdater : public QObject {
    Q_OBJECT
public:
    static DXScanStatusUpdater& sharedService();

    void startService();
    void stopService();

    /// For a program that scans nothing itself, and so hears of a local library's scans in no other way.
    void followLocalLibraries() { m_followsLocalLibraries = true; }

    /// Looks again in a moment whatever the states say, as after asking the server for a scan.
    void expectScan();

signals:
    /// The open library's live folders and their scan states are fresh: the sidebar should show them.
    void liveFoldersReloaded();

private:
    DXScanStatusUpdater() = default;

    void reload(const QString& failureLogPattern);

    Timer m_cycle;
    Timer m_expected;
    bool m_isLoading = false;
    bool m_followsLocalLibraries = false;
};
