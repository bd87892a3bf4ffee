#pragma once

#include <QButtonGroup>
#include <QWidget>

class DXSlateRokButton;

/// A joined row of buttons of which one is on, such as view modes or the tabs of a pane.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    DXSlateRokButton* addIcon(int id, const QString& iconName, const QString& description);
    DXSlateRokButton* addTitle(int id, const QString& title);
    DXSlateRokButton* segment(int id) const;

    /// Lets any number of segments be on, each by itself.
    void setIndependent() { m_group.setExclusive(false); }

    int current() const { return m_group.checkedId(); }
    void setCurrent(int id); ///< An unknown ID turns them all off.

signals:
    /// The user clicked a segment.
    void chosen(int id);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QButtonGroup m_group;
};
