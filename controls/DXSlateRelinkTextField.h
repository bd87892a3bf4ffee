#pragma once

#include <QWidget>

class DXSlateLabel;

/// Two large figures, "matched / total", each over its caption.
class DXSlateRelinkTextField : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateRelinkTextField(QWidget* parent = nullptr);

    void showCounts(qint64 count, qint64 totalCount);
    void showSizes(qint64 bytes, qint64 totalBytes);

private:
    DXSlateLabel* m_matched;
    DXSlateLabel* m_total;
};
