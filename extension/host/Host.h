#pragma once

#include <QObject>

class QWidget;

namespace extension {

/// Whatever puts the extension's view before an editor, and says which editing application that is.
class Host : public QObject {
    Q_OBJECT

public:
    virtual QString hostBundleIdentifier() const = 0;
    virtual QString hostVersionString() const = 0; ///< Empty when it is not known.

    /// Shows the view, which stays the caller's.
    virtual void showView(QWidget& view) = 0;

signals:
    /// The user has closed the view for good. Hiding or minimising it is not that.
    void viewClosed();
};

/// Shows the view as a compact window of its own, which sits beside any editor.
class WindowHost : public Host {
public:
    QString hostBundleIdentifier() const override;
    QString hostVersionString() const override;
    void showView(QWidget& view) override;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};

} // namespace extension
