#pragma once

#include <QAbstractButton>

#include <functional>

/// A well that takes dropped files and can be clicked. It shows its icon above its text.
class DXSlateDragDropButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DXSlateDragDropButton(QWidget* parent = nullptr);

    /// Decides which drops are welcome. Without it, any files are.
    std::function<bool(const QStringList& paths)> shouldDragDropButton;

    /// The picture of the chosen item, which the user can then remove; a null icon empties the well.
    void setDropImage(const QIcon& image);

    QSize sizeHint() const override;

signals:
    void dragDropedButton(const QStringList& paths);
    void dragDropedButtonItemRemoved();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent* event) override;

private:
    QIcon m_dropImage;
    QAbstractButton* m_remove;
    bool m_targeted = false;
};

class QMimeData;

/// The paths of the local files in a drag or on the clipboard.
QStringList localPaths(const QMimeData* data);
