#pragma once

#include <QImage>
#include <QWidget>

class DXSlateLabel;
class EmptyStateView;
class QListView;
class QMenu;
class QPushButton;

/// One line of a list of transfers.
struct TransferRow {
    enum class Action { None, Cancel, Retry, Reveal, Menu };

    /// A small icon and its words.
    struct Fact {
        QString iconName;
        QString text;

        bool operator==(const Fact&) const = default;
    };

    QString id;
    QString title;
    QString state;                  ///< The line under the title.
    QString thumbnailPath;          ///< May be empty.
    QString iconName;               ///< Stands in for the thumbnail.
    std::optional<double> progress; ///< From 0 to 1, while it runs.
    bool hasFailed = false;
    bool isFinished = false;      ///< The Clear button takes it away.
    Action action = Action::None; ///< The button that shows while the pointer is over the row.
    QString filePath;             ///< What dragging the row out gives; may be empty.
    QImage thumbnail;             ///< In place of `thumbnailPath`.
    QList<QList<Fact>> details;   ///< Further lines under the title; as many in every row.

    bool operator==(const TransferRow&) const = default;
};

/// A titled list of downloads, uploads or copies, for a popover. It shows the rows it is given and reports clicks.
class TransferListView : public QWidget {
    Q_OBJECT

public:
    explicit TransferListView(const QString& title, QWidget* parent = nullptr);

    /// What to say while there are no rows.
    EmptyStateView& emptyState() const { return *m_emptyState; }

    /// Keeps the selection and the scroll position.
    void setRows(const QList<TransferRow>& rows);

    /// A few words beside the title.
    void setSummary(const QString& text);

    /// For a list whose rows leave by themselves.
    void replaceClearButton(QWidget* control);

    QSize sizeHint() const override;

signals:
    void actionClicked(const TransferRow& row);
    void rowOpened(const TransferRow& row);
    void removeRequested(const TransferRow& row);
    void clearClicked();

    /// Fill the menu; it is shown afterwards unless it stays empty.
    void menuRequested(const TransferRow& row, QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    class DXDownloadCellView;

    void showMenu(const QPoint& position);

    Model* m_model;
    QListView* m_list;
    EmptyStateView* m_emptyState;
    DXSlateLabel* m_summary;
    QPushButton* m_clearButton;
};
