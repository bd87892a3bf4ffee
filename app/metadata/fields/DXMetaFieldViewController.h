#pragma once

#include "metadata-kit/DXMetaProperty.h"

#include <QWidget>

class QGridLayout;

/// What a field editor is given to show.
struct ShownValue {
    QVariant value;            ///< Invalid when it is missing, or differs among several assets.
    bool hasItems = false;     ///< False while nothing is selected.
    bool isMultiItems = false; ///< Several assets are shown, so a missing value reads "mixed".
};

/// The label and the control of one metadata field. It only reports changes: its host saves them.
class DXMetaFieldViewController : public QWidget {
    Q_OBJECT

public:
    /// The editor for the property's type; null for a type that has none.
    static DXMetaFieldViewController* editorFor(const DXMetaProperty& property);

    const DXMetaProperty& metaProperty() const { return m_property; }

    /// Shows a value, and forgets any edit.
    void reloadMeta(const ShownValue& shown);

    /// From key path to new value; empty while the control shows what was loaded.
    QVariantMap modifiedValues() const;

signals:
    /// The user has worked on it, whether or not that left a change.
    void valueChanged();

protected:
    explicit DXMetaFieldViewController(DXMetaProperty property);

    /// Puts the control beside the label.
    void setKeyView(QWidget* control);
    QGridLayout* grid() const { return m_grid; }
    const ShownValue& shown() const { return m_shown; }
    bool acceptsInput() const { return m_shown.hasItems && m_property.editable; }

    /// Brings the control in line with `shown`.
    virtual void showValue() = 0;
    virtual QVariantMap changes() const = 0;

    /// The changes of an editor that has one value.
    QVariantMap changedTo(const QVariant& value) const { return {{m_property.keyPath, value}}; }

private:
    const DXMetaProperty m_property;
    ShownValue m_shown;
    QGridLayout* m_grid;
};
