#pragma once

#include "app/metadata/basic/MediaStatus.h"

#include <QWidget>

class DXSlateLabel;
class DXSlateRokButton;

/// A status light with its words, and buttons at the right.
class StatusRow : public QWidget {
public:
    StatusRow();

    /// Without a title there is no light.
    void setStatus(Light light, const QString& title);
    Light light() const { return m_light; }

    /// The button starts hidden.
    DXSlateRokButton* addButton(const QString& iconName, const QString& description);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Light m_light = Light::Off;
    DXSlateLabel* m_title;
};
