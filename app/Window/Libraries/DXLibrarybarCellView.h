#pragma once

#include "catalog-client/core/Models.h"

#include <QWidget>

class DXSlateLabel;
class DXSlateRokButton;
class QLabel;

/// One row of the library list. A click anywhere on it is the same as one on its connect button.
class DXLibrarybarCellView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 42;

    explicit DXLibrarybarCellView(client::LibraryPtr library);

    const client::LibraryPtr& library() const { return m_library; }
    /// Shows the library as it is now.
    void refresh();

signals:
    void connectRequested();
    void deleteRequested();
    void infoRequested(QWidget* button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void showDeleteButton();

    const client::LibraryPtr m_library;
    QLabel* m_check;
    DXSlateLabel* m_name;
    DXSlateLabel* m_info;
    DXSlateRokButton* m_deleteButton;
    DXSlateRokButton* m_connectButton;
};
