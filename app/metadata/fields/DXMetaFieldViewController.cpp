/*
 * Chooses the editor for a metadata field by its type, and gives editors their common frame: a
 * label, a place for the control and the loaded value. A host loads a value through reloadMeta,
 * which has the subclass display it, and later collects edits through modifiedValues, which asks
 * the subclass for its changes.
 */
#include "app/metadata/fields/DXMetaFieldViewController.h"

#include "app/metadata/fields/DXMetaRoleViewController.h"
#include "app/metadata/fields/FieldEditors.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {

// The same for each editor, so that the controls line up from row to row.
constexpr int kLabelWidth = 128;
constexpr int kRowGap = 4;

QString toolTipFor(const QString& name)
{
    return name.contains(u'★') ? formatText("%@\n%@", name, LocalizedString("meta.label.star.desc")) : name;
}

} // namespace

DXMetaFieldViewController* DXMetaFieldViewController::editorFor(const DXMetaProperty& property)
{
    switch (property.type) {
    case DXMetaType::String:
    case DXMetaType::LangAlt:
    case DXMetaType::Date:
        return new DXMetaStringViewController(property);
    case DXMetaType::Integer:
    case DXMetaType::Real:
        return new DXMetaNumberViewController(property);
    case DXMetaType::Boolean:
        return new DXMetaBooleanViewController(property);
    case DXMetaType::Code:
        return new DXMetaCodeViewController(property);
    case DXMetaType::Struct:
        return new DXMetaStructViewController(property);
    case DXMetaType::Rational:
        return new DXMetaRationalViewController(property);
    case DXMetaType::Role:
        return new DXMetaRoleViewController(property);
    }
    // Reached only by a value that no case names, so callers must be ready for null.
    return nullptr;
}

DXMetaFieldViewController::DXMetaFieldViewController(DXMetaProperty property)
    : m_property(std::move(property)), m_grid(new QGridLayout(this))
{
    const bool isHeading = m_property.type == DXMetaType::Struct;
    // Read from the member, as the parameter has been moved from.
    const QString& name = m_property.localizedName;
    auto* label = new DXSlateLabel(formatText("%@:", name), isHeading ? look::Font::Strong : look::Font::Body,
                                   isHeading ? DXSlateLabel::Tone::Normal : DXSlateLabel::Tone::Secondary);
    label->setToolTip(toolTipFor(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(kLabelWidth, look::kControlHeight);

    m_grid->setContentsMargins(0, 0, 0, isHeading ? look::kSpacing : kRowGap);
    m_grid->setHorizontalSpacing(look::kSpacing);
    m_grid->setVerticalSpacing(0);
    m_grid->addWidget(label, 0, 0);
    m_grid->setColumnStretch(1, 1);
}

void DXMetaFieldViewController::setKeyView(QWidget* control)
{
    control->setAccessibleName(m_property.localizedName);
    // Ignoring the control's preferred width keeps a long value from widening the row; the
    // stretched column decides instead.
    control->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_grid->addWidget(control, 0, 1);
}

void DXMetaFieldViewController::reloadMeta(const ShownValue& shown)
{
    // Stored first, as showValue works from shown().
    m_shown = shown;
    showValue();
}

QVariantMap DXMetaFieldViewController::modifiedValues() const
{
    // With nothing selected, or for a property that can't be edited, the subclass isn't asked, so
    // no change is reported whatever the control holds.
    return acceptsInput() ? changes() : QVariantMap();
}
