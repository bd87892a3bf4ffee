#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <QWidget>

#include <array>

class DXSlatePopover;

/// The players' timeline: the playhead, the in/out range, markers above the track, keyword ranges and favorites below
/// it, and a caption that follows the pointer. Values are the player's positions. Marks are compared by identity.
class DXThinSlider : public QWidget {
    Q_OBJECT
public:
    using Kind = client::MarkerType;
    static constexpr double kNoMark = -1;

    explicit DXThinSlider(QWidget* parent = nullptr);

    double value() const { return m_value; }
    double minValue() const { return 0; }
    double maxValue() const { return m_maxValue; }

    /// Keeps it within the range. Only `updateKnob` and the user's own moves send `valueChanged`.
    void setValue(double value);
    void setMaxValue(double value);
    void updateKnob(double value);

    /// Stored as given, neither clamped nor ordered. The range shows when both are set.
    double markIn() const { return m_markIn; }
    double markOut() const { return m_markOut; }
    void setMarkIn(double value) { setMarkRange(value, m_markOut); }
    void setMarkOut(double value) { setMarkRange(m_markIn, value); }
    void setMarkRange(double markIn, double markOut);

    /// A hovered, selected or current mark that is not in the new list is forgotten.
    void setMarks(Kind kind, const client::AnnotationList& marks);
    const client::AnnotationList& marks(Kind kind) const { return strip(kind).marks; }

    /// Replaces the marks of all three kinds.
    void setAnnotations(const client::AnnotationList& annotations);

    /// Chosen by a click or by the owner; for keywords and favorites also while the playhead stands on their start.
    client::AnnotationPtr selectedMark(Kind kind) const { return strip(kind).selected; }
    void setSelectedMark(Kind kind, const client::AnnotationPtr& mark) { strip(kind).selected = mark; }

    /// The mark that starts at the playhead.
    client::AnnotationPtr currentMark(Kind kind) const { return strip(kind).current; }
    void setCurrentMark(Kind kind, const client::AnnotationPtr& mark);

    /// The one under the pointer, of whatever kind.
    client::AnnotationPtr hoveredMark() const { return m_hovered; }

    // All of these are off at first.
    void setShowMarks(Kind kind, bool show);
    void setShowMarkInOut(bool show);
    void setShowCurrentAnnotation(bool show);
    void setShowPosition(bool show);
    void setShowPopWindow(bool show);
    bool showPopWindow() const { return m_showPopWindow; }

    /// Takes the caption's content. `fill` prepares it for a value; false leaves the caption as it is.
    void setPopView(QWidget* view, std::function<bool(double value)> fill);
    DXSlatePopover* popOver() const { return m_popOver; }

    /// Looks again at what lies under the pointer, after marks have changed.
    void updateDisplay();

    /// The playhead, for a popover to point at.
    QRect knobRect() const;

    /// Scrubs by a sideways scroll, or by the wheel with Shift.
    void scrollWheelWithEvent(const QWheelEvent& event);

    QSize sizeHint() const override;

signals:
    /// First thing on every press.
    void activated();
    void valueChanged(double value);
    void markRangeChanged();
    void marksChanged();
    void markSelected(const client::AnnotationPtr& mark);
    void markDoubleClicked(const client::AnnotationPtr& mark);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override { scrollWheelWithEvent(*event); }

private:
    struct Strip {
        client::AnnotationList marks;
        client::AnnotationPtr selected;
        client::AnnotationPtr current;
        bool isShown = false;
    };
    enum class Drag { None, Knob, InEdge, OutEdge };

    Strip& strip(Kind kind) { return m_strips[size_t(kind)]; }
    const Strip& strip(Kind kind) const { return m_strips[size_t(kind)]; }

    QRectF barRect() const;
    double xOf(double value) const;
    double valueAt(double x) const;
    QRectF pinRect(Kind kind, const client::DXAnnotation& mark) const;
    bool showsRange() const;
    Drag edgeAt(QPointF point) const;
    client::AnnotationPtr markAt(QPointF point) const;

    void findCurrentMarks();
    void pointAt(std::optional<QPointF> point);
    void displayPopWindow(double x, double value);
    void chooseHoveredMark();
    void dragTo(double x);
    void paintStrip(QPainter& painter, Kind kind) const;

    double m_value = 0;
    double m_maxValue = 1;
    double m_markIn = kNoMark;
    double m_markOut = kNoMark;
    std::array<Strip, 3> m_strips;
    client::AnnotationPtr m_hovered;
    std::optional<QPointF> m_pointer;
    Drag m_drag = Drag::None;
    bool m_isDoubleClick = false;
    bool m_showMarkInOut = false;
    bool m_showCurrentAnnotation = false;
    bool m_showPosition = false;
    bool m_showPopWindow = false;
    DXSlatePopover* m_popOver = nullptr;
    std::function<bool(double)> m_fillPopView;
};

inline constexpr std::array kMarkKinds{client::MarkerType::Marker, client::MarkerType::KeywordRange,
                                       client::MarkerType::Favorite};

/// The colour of a kind of mark.
QColor markColor(client::MarkerType kind);
/// The colour of its kind, or a reject's own.
QColor markColor(const client::DXAnnotation& mark);
