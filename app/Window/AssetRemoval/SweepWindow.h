#pragma once

#include "app/Window/AssetRemoval/AssetSweep.h"
#include "controls/DXProgressWindow.h"

/// The sheet that runs a sweep in the background and counts down what is left. It ends with code 1 when nothing is,
/// and with 0 after Cancel or after an alert about what went wrong.
class SweepWindow : public DXProgressWindow {
    Q_OBJECT

public:
    struct Words {
        QString title;
        QString preparing;
        QString calculating;
        QString working;
        QString itemsLeft; ///< With a place for the count.
    };

    SweepWindow(const AssetSweep& sweep, Words words);
    ~SweepWindow() override;

    /// Whether the sweep got past its count, so that assets may have changed.
    bool hasStarted() const { return m_hasStarted; }

private:
    void showProgress(const AssetSweep::Progress& progress);
    void finish(const Result<>& outcome);

    const Words m_words;
    bool m_hasStarted = false;
};

/// Empties a project or group, so that it can be removed.
class DXProjectRemoveWindow : public SweepWindow {
    Q_OBJECT

public:
    explicit DXProjectRemoveWindow(const client::ProjectPtr& removeProject);
};

/// Empties the trash, and then posts NOTI_TRASH_UPDATED.
class DXTrashCanWindow : public SweepWindow {
    Q_OBJECT

public:
    /// Does nothing unless a local library is open, or while it is at work already.
    static void showWithEmptyTrash(bool wantRemoveOriginalFile);

private:
    using SweepWindow::SweepWindow;
};
