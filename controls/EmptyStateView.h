#pragma once

#include <QWidget>

class DXSlateLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;

/// Stands in for content that is not there, and says what to do next.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(QWidget* parent = nullptr);

    void setState(const QString& iconName, const QString& title, const QString& message = {});

    /// The first button is drawn as the main one.
    QPushButton* addButton(const QString& title);

private:
    QLabel* m_icon;
    DXSlateLabel* m_title;
    DXSlateLabel* m_message;
    QHBoxLayout* m_buttons;
};
