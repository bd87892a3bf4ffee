/*
 * Builds form rows of a caption and a control with the same spacing throughout. The methods that
 * add a labelled control end in `addLabelled`, which makes the caption and names the control for
 * assistive tools; headings and hints place their own rows. Controls are handed back so that the
 * caller can read and connect them, while the layout's parent widget comes to own them.
 */
#include "controls/Form.h"

#include "controls/DXSlateLabel.h"

Form::Form(QWidget* parent) : QFormLayout(parent)
{
    setContentsMargins({});
    setHorizontalSpacing(look::kMargin);
    setVerticalSpacing(look::kSpacing);
    setFieldGrowthPolicy(ExpandingFieldsGrow);
}

void Form::addLabelled(const QString& label, QWidget* control)
{
    auto* caption = new DXSlateLabel(label, look::Font::Body, DXSlateLabel::Tone::Secondary);
    caption->setElideMode(Qt::ElideNone);
    // A name set earlier wins, which lets `addCheckBox` keep the box's own title.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    addRow(caption, control);
}

void Form::addSection(const QString& title)
{
    auto* heading = new DXSlateLabel(title, look::Font::Section, DXSlateLabel::Tone::Secondary);
    // A section that follows other rows gets 14 pixels above it; one that opens the form starts
    // flush with the top.
    heading->setContentsMargins(0, rowCount() > 0 ? 14 : 0, 0, 2);
    addRow(heading);
}

QLineEdit* Form::addField(const QString& label, const QString& text, const QString& placeholder)
{
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(placeholder);
    addLabelled(label, field);
    return field;
}

QLineEdit* Form::addSecureField(const QString& label)
{
    QLineEdit* field = addField(label);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QLineEdit* Form::addIntegerField(const QString& label, int value)
{
    QLineEdit* field = addField(label, QString::number(value));
    // Nine digits at most, so the largest entry, 999,999,999, still fits an int. An empty field
    // passes too, so callers must expect empty text.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), field));
    field->setMaximumWidth(96);
    return field;
}

QComboBox* Form::addChoice(const QString& label, const QStringList& titles, int current)
{
    auto* choice = new QComboBox;
    choice->addItems(titles);
    choice->setCurrentIndex(current);
    choice->setMinimumWidth(160);
    addLabelled(label, choice);
    return choice;
}

QCheckBox* Form::addCheckBox(const QString& title, bool checked, const QString& label)
{
    auto* box = new QCheckBox(title);
    box->setChecked(checked);
    // Set before `addLabelled`, which would otherwise name the box after the row's label, and that
    // is empty by default.
    box->setAccessibleName(title);
    addLabelled(label, box);
    return box;
}

DXSlateLabel* Form::addValue(const QString& label, const QString& text)
{
    auto* value = new DXSlateLabel(text);
    value->setElideMode(Qt::ElideMiddle);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addLabelled(label, value);
    return value;
}

void Form::addControls(const QString& label, const QList<QWidget*>& controls)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins({});
    for (QWidget* control : controls)
        row->addWidget(control);
    // The focus lands on a control and not on the holder, so the first control needs the row's
    // label as its name as well.
    if (!controls.isEmpty() && controls.first()->accessibleName().isEmpty())
        controls.first()->setAccessibleName(label);
    addLabelled(label, holder);
}

void Form::addHint(const QString& text)
{
    DXSlateLabel* hint = DXSlateLabel::hint(text);
    QSizePolicy policy = hint->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    hint->setSizePolicy(policy);
    hint->setAlignment(Qt::AlignTop);
    // `rowCount()` is one past the last row, so this opens a new row with nothing in its label
    // column, and the hint lines up under the controls.
    setWidget(rowCount(), FieldRole, hint);
}
