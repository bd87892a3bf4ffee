#pragma once

#include "controls/Sheet.h"
#include "platform/Dispatch.h"

class DXSlateAppProgressBar;

/// The sheet of long work. Cancel and Escape only ask the work to stop: whoever began the sheet ends it, with `done`.
class DXProgressWindow : public Sheet {
    Q_OBJECT
public:
    explicit DXProgressWindow(const QString& title);

    void setMessage(const QString& text); ///< What is being worked on, above the bar.
    void setStatus(const QString& text);  ///< How far it is, below the bar.
    void setProgress(double fraction);
    void setCancellable(bool cancellable);

    bool wantCancel() const { return m_cancel.isCancelled(); }

    /// The same answer, for the background work to hold.
    CancelToken cancelToken() const { return m_cancel; }

    void reject() override;

signals:
    void cancelRequested();

private:
    DXSlateLabel* m_message;
    DXSlateAppProgressBar* m_bar;
    DXSlateLabel* m_status;
    QPushButton* m_cancelButton;
    CancelToken m_cancel;
};
