/*
 * Builds a zoom slider with a step button on either side, and words the count of search results.
 * Slider and preference feed each other: moving the slider sets the preference, and the
 * preference's change notice moves the slider. The slider counts whole steps where the preference
 * holds a fraction, so 37 on the slider is 0.37.
 */
#include "app/browser/common/BarParts.h"

#include "app/Utils/Preferences.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

namespace {

constexpr int kZoomSteps = 100;
constexpr int kZoomStep = 10;
constexpr int kZoomWidth = 110;

} // namespace

ZoomControl::ZoomControl()
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setAccessibleName(LocalizedString("browser.zoom"));
    slider->setToolTip(slider->accessibleName());
    slider->setRange(0, kZoomSteps);
    slider->setFixedWidth(kZoomWidth);
    const auto showZoom = [slider] { slider->setValue(qRound(preferences::thumbnailZoomValue() * kZoomSteps)); };
    // Comes before valueChanged is connected, so a stored 0.374 shows as 37 without being written
    // back as 0.37.
    showZoom();
    // The two do not chase each other, because Qt emits valueChanged only when the slider's value
    // differs.
    preferences::thumbnailZoomValue.changed.observe(slider, showZoom);
    connect(slider, &QSlider::valueChanged,
            [](int value) { preferences::thumbnailZoomValue.set(double(value) / kZoomSteps); });

    const auto makeStepButton = [slider](const QString& iconName, const QString& description, int step) {
        auto* button = new DXSlateRokButton(iconName, description);
        // Qt keeps the value within the slider's range, so a step up from 95 ends at 100.
        connect(button, &QAbstractButton::clicked, [=] { slider->setValue(slider->value() + step); });
        return button;
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(4);
    row->addWidget(makeStepButton("zoom-out", LocalizedString("browser.zoom.out"), -kZoomStep));
    row->addWidget(slider);
    row->addWidget(makeStepButton("zoom-in", LocalizedString("browser.zoom.in"), kZoomStep));
}

QString totalSearchCountStringWithCount(qint64 count)
{
    if (count == 0)
        return {};
    return LocalizedString(count == 1 ? "search.message.totalcount" : "search.message.totalcounts",
                           decimalString(count));
}
