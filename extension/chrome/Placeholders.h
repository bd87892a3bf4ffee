#pragma once

#include "controls/DXSlateColorView.h"
#include "controls/EmptyStateView.h"
#include "platform/Dispatch.h"

class DXSlateAppProgressBar;
class DXSlateLabel;

namespace extension {

/// Fills a window that is too small for the browser, and says so as long as the words fit.
class EmptyViewController : public QWidget {
public:
    EmptyViewController();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_content;
};

/// Stands in for the browser while no library is open.
class NoLibraryViewController : public EmptyStateView {
public:
    NoLibraryViewController();

    /// Offers the list only when it holds a library.
    void setHasLibraries(bool hasLibraries);

    QPushButton* const chooseButton;
    QPushButton* const addLibraryButton;
};

/// Covers the results during long work. Cancel and Escape only ask the work to stop; so does deleting the view.
class ProgressViewController : public DXSlateColorView {
    Q_OBJECT

public:
    ProgressViewController(const QString& title, const QString& message);
    ~ProgressViewController() override { m_cancel.cancel(); }

    void showProgress(const QString& message, const QString& status, double fraction);
    CancelToken cancelToken() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DXSlateLabel* m_messageField;
    DXSlateLabel* m_statusField;
    DXSlateAppProgressBar* m_progressBar;
    CancelToken m_cancel;
};

} // namespace extension
