#pragma once

#include "platform/devices/Device.h"

#include <QImage>

/// What a camera recorded about a shot. Zero and empty mean that it is unknown.
struct DeviceFacts {
    QSize pixelSize;
    double duration = 0; ///< Seconds, as is the exposure time.
    double exposureTime = 0;
    double aperture = 0;
    double focalLength = 0;
    double focalLengthIn35mm = 0;
    QString model;
    QString iso;
    QString lensModel;
    QString dateTaken;

    /// Waits for the device.
    static DeviceFacts of(const devices::DevicePtr& device, const devices::File& file);

    QString pixelSizeText() const; ///< "4000 x 3000".
    QString durationText() const;  ///< "01:02:05".
    QString shutterText() const;   ///< "1/250", or "2 s".
};

/// Null when the file has none. Waits for the device.
QImage thumbnailOf(const devices::DevicePtr& device, const devices::File& file);

/// The name of the icon that stands for the device.
QString iconNameOf(const devices::Device& device);
