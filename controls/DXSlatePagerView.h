#pragma once

#include <QWidget>

class DXSlateLabel;
class DXSlateRokButton;
class QLineEdit;

/// Previous and next buttons around a page number that can be typed. Pages count from 1.
class DXSlatePagerView : public QWidget {
    Q_OBJECT
public:
    explicit DXSlatePagerView(QWidget* parent = nullptr);
    ~DXSlatePagerView() override;

    int pageNumber() const { return m_page; }
    void setPageNumber(int page);
    int totalPageNumber() const { return m_total; }
    void setTotalPageNumber(int total);

signals:
    /// The user went to another page.
    void pageChanged(int page);

private:
    void goTo(int page);
    void refresh();

    int m_page = 1;
    int m_total = 1;
    DXSlateRokButton* m_previous;
    QLineEdit* m_number;
    DXSlateLabel* m_totalLabel;
    DXSlateRokButton* m_next;
};
