/*
 * Holds one value view for each kind of value, and the conversion between typed sizes and bytes. A
 * row asks forType for a view, fills it with load and reads it back with store, which writes only
 * the parts of the condition that the view edits. Several menus store their index as a number or
 * an enum, so the order of their titles is part of the stored format. The views aim to give back
 * unchanged what they loaded, which is why the date view remembers its exact moment and
 * sizeOfBytes searches for the typed text.
 */
#include "app/browser/predicates/ValueViews.h"

#include "controls/DXSearchColorView.h"
#include "controls/DXSlateRatingView.h"
#include "platform/Clock.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/SchemaKeys.h"
#include "workflow/Schemas.h"

#include <cmath>

namespace {

// One step up in the unit menu multiplies by 2 to the power 10, which is 1024.
constexpr int kBitsPerUnit = 10;
// Index in the unit menu, where bytes are 0 and kilobytes 1.
constexpr int kMegabytes = 2;
constexpr int kNumberWidth = 72;

QComboBox* makeChoice(const QString& name, const QStringList& titleKeys)
{
    auto* choice = new QComboBox;
    choice->setAccessibleName(name);
    for (const QString& key : titleKeys)
        choice->addItem(LocalizedString(key));
    return choice;
}

// The validator limits only what the user types; setText in the load methods passes it by. It also
// lets the field be empty, which reads as 0.
QLineEdit* makeNumberField(const QString& name, const QString& pattern)
{
    auto* field = new QLineEdit("1");
    field->setAccessibleName(name);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(kNumberWidth);
    return field;
}

void selectIfOffered(QComboBox& choice, int index)
{
    // Setting -1 or an index past the end would leave the menu without a choice, and store would
    // then read an index of -1. Such an index keeps the present choice instead.
    if (index >= 0 && index < choice.count())
        choice.setCurrentIndex(index);
}

class TextView : public ConditionValueView {
public:
    TextView()
    {
        m_field->setAccessibleName(LocalizedString("predicate.value"));
        connect(m_field, &QLineEdit::textChanged, this, &TextView::edited);
        setControls({m_field});
    }

    void load(const SearchCondition& condition) override { m_field->setText(condition.value.toString()); }
    void store(SearchCondition& condition) const override { condition.value = m_field->text(); }

private:
    QLineEdit* m_field = new QLineEdit;
};

class BooleanView : public ConditionValueView {
public:
    BooleanView()
    {
        connect(m_choice, &QComboBox::currentIndexChanged, this, &BooleanView::edited);
        setControls({m_choice});
    }

    void load(const SearchCondition& condition) override
    {
        // Yes is the first entry and No the second; store relies on the same order.
        m_choice->setCurrentIndex(DXWorkflowUtil::boolValueFromObject(condition.value) ? 0 : 1);
    }
    void store(SearchCondition& condition) const override { condition.value = m_choice->currentIndex() == 0; }

private:
    QComboBox* m_choice = makeChoice(LocalizedString("predicate.value"), {"button.yes", "button.no"});
};

class KindView : public ConditionValueView {
public:
    KindView()
    {
        // The kind is kept as the entry's data, so what is stored does not depend on the language
        // of the title.
        for (const QString& kind : QStringList{"any"} + DXSearchSchema::kinds())
            m_choice->addItem(LocalizedString("predicate.kind." + kind), kind);
        connect(m_choice, &QComboBox::currentIndexChanged, this, &KindView::edited);
        setControls({m_choice});
    }

    void load(const SearchCondition& condition) override
    {
        // findData gives -1 for a kind that is not in the menu, and the choice then stays as it
        // is.
        selectIfOffered(*m_choice, m_choice->findData(condition.value));
    }
    void store(SearchCondition& condition) const override { condition.value = m_choice->currentData(); }

private:
    QComboBox* m_choice = makeChoice(LocalizedString("predicate.value"), {});
};

class DXSearchRowTemplateRatingsView : public ConditionValueView {
public:
    DXSearchRowTemplateRatingsView()
    {
        connect(m_stars, &DXSlateRatingView::ratingViewRatingChanged, this, &ConditionValueView::edited);
        setControls({m_stars});
    }

    void load(const SearchCondition& condition) override
    {
        m_stars->setRating(int(values::toInteger(condition.value)));
    }
    void store(SearchCondition& condition) const override { condition.value = qint64(m_stars->rating()); }

private:
    DXSlateRatingView* m_stars = new DXSlateRatingView;
};

class DXSearchRowTemplateColorView : public ConditionValueView {
public:
    DXSearchRowTemplateColorView()
    {
        connect(m_colors, &DXSearchColorView::colorViewDidSelectedLabel, this, &ConditionValueView::edited);
        setControls({m_colors});
    }

    void load(const SearchCondition& condition) override
    {
        m_colors->setSelectedColor(int(values::toInteger(condition.value)));
    }
    void store(SearchCondition& condition) const override { condition.value = qint64(m_colors->selectedColor()); }

private:
    DXSearchColorView* m_colors = new DXSearchColorView;
};

class DXSearchRowTemplateFileSizeView : public ConditionValueView {
public:
    DXSearchRowTemplateFileSizeView()
    {
        m_unit->setCurrentIndex(kMegabytes);
        connect(m_size, &QLineEdit::textChanged, this, &ConditionValueView::edited);
        connect(m_unit, &QComboBox::currentIndexChanged, this, &ConditionValueView::edited);
        setControls({m_size, m_unit});
    }

    void load(const SearchCondition& condition) override
    {
        // The unit comes first because the text is worked out for it: 1572864 bytes show as 1.5 in
        // megabytes, but as 1536 in kilobytes. If the stored unit is not offered, the number is
        // worked out for the unit that stays selected, so the bytes still agree.
        selectIfOffered(*m_unit, condition.fileSizeOption);
        m_size->setText(sizeOfBytes(values::toInteger(condition.value), m_unit->currentIndex()));
    }

    void store(SearchCondition& condition) const override
    {
        // Set before the value, which is computed from it: 1.5 with unit 2 gives 1572864.
        condition.fileSizeOption = m_unit->currentIndex();
        condition.value = bytesOfSize(m_size->text(), condition.fileSizeOption);
    }

private:
    // Up to 15 digits on either side of a point or a comma; bytesOfSize accepts both signs.
    QLineEdit* m_size = makeNumberField(LocalizedString("predicate.size"), "[0-9]{0,15}([.,][0-9]{0,15})?");
    QComboBox* m_unit =
        makeChoice(LocalizedString("predicate.unit"), {"predicate.unit.bytes", "predicate.unit.kb", "predicate.unit.mb",
                                                       "predicate.unit.gb", "predicate.unit.tb"});
};

/// The operation, followed by a count and a unit, a day, or nothing.
class DXSearchRowTemplateDateView : public ConditionValueView {
public:
    DXSearchRowTemplateDateView()
    {
        m_unit->setCurrentIndex(static_cast<int>(RecentUnit::Days));
        m_operation->setMinimumWidth(kOperatorWidth);
        m_day->setAccessibleName(LocalizedString("predicate.day"));
        m_day->setCalendarPopup(true);
        m_day->setDisplayFormat("d MMM yyyy");
        connect(m_operation, &QComboBox::currentIndexChanged, this, [this] { operationAction(); });
        connect(m_count, &QLineEdit::textChanged, this, &ConditionValueView::edited);
        connect(m_unit, &QComboBox::currentIndexChanged, this, &ConditionValueView::edited);
        connect(m_day, &QDateEdit::dateChanged, this, &ConditionValueView::edited);
        // The controls need their parent before operationAction shows some of them, since a widget
        // that is shown without a parent opens as a window of its own.
        setControls({m_operation, m_count, m_unit, m_day});
        operationAction();
    }

    void load(const SearchCondition& condition) override
    {
        const DateCondition& date = condition.date;
        selectIfOffered(*m_operation, static_cast<int>(date.operation));
        if (date.operation == DateOperation::Recently) {
            m_count->setText(QString::number(date.recentlyValue));
            selectIfOffered(*m_unit, static_cast<int>(date.recentlyOption));
        } else if (date.dateValue.isValid()) {
            // The field shows only the day, so the time of day is kept here for store.
            m_moment = date.dateValue;
            m_day->setDate(m_moment.toLocalTime().date());
        }
    }

    void store(SearchCondition& condition) const override
    {
        DateCondition& date = condition.date;
        // Resets the other date parts to their defaults, so that a count or a day from an earlier
        // operation is not stored along with this one.
        date = {operation()};
        if (date.operation == DateOperation::Recently) {
            date.recentlyValue = m_count->text().toLongLong();
            date.recentlyOption = static_cast<RecentUnit>(m_unit->currentIndex());
        } else if (date.needsDate()) {
            // Noon stays within the day for colleagues in most other time zones.
            const bool isUnchanged = m_moment.isValid() && m_moment.toLocalTime().date() == m_day->date();
            // An untouched day gives back the loaded moment to the millisecond. A condition loaded
            // with midnight UTC stays at midnight UTC, and turns into local noon only once another
            // day is picked.
            date.dateValue = isUnchanged ? m_moment : QDateTime(m_day->date(), QTime(12, 0));
        }
    }

private:
    DateOperation operation() const { return static_cast<DateOperation>(m_operation->currentIndex()); }

    // Shows just the controls that the operation needs, then reports the edit. The menu's signal
    // is connected to this method alone, so without the emit a new operation would go unnoticed.
    void operationAction()
    {
        m_count->setVisible(operation() == DateOperation::Recently);
        m_unit->setVisible(operation() == DateOperation::Recently);
        m_day->setVisible(DateCondition{operation()}.needsDate());
        emit edited();
    }

    // The index is cast to DateOperation and back, so the titles must stand in the order of that
    // enum.
    QComboBox* m_operation = makeChoice(LocalizedString("predicate.period"),
                                        {"predicate.date.recently", "predicate.date.on", "predicate.date.before",
                                         "predicate.date.after", "predicate.date.today", "predicate.date.yesterday",
                                         "predicate.date.week", "predicate.date.month", "predicate.date.year"});
    QLineEdit* m_count = makeNumberField(LocalizedString("predicate.count"), "[0-9]{0,6}");
    // In the order of RecentUnit, to which the index is cast.
    QComboBox* m_unit = makeChoice(LocalizedString("predicate.unit"),
                                   {"predicate.unit.hours", "predicate.unit.days", "predicate.unit.weeks",
                                    "predicate.unit.months", "predicate.unit.years"});
    QDateEdit* m_day = new QDateEdit(Clock::now().toLocalTime().date());
    QDateTime m_moment; ///< As it was loaded.
};

} // namespace

ConditionValueView::ConditionValueView()
{
    (new QHBoxLayout(this))->setContentsMargins({});
}

void ConditionValueView::setControls(const QList<QWidget*>& controls)
{
    // The cast holds because the constructor installs this layout, and addWidget makes the view
    // the parent of the controls.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The condition becomes a stretch factor of 1 or 0. A text field can grow and gets 1; a number
    // field has the same size policy but is fixed at 72, which is not above kNumberWidth, so it
    // gets 0. The stretch added at the end has factor 0 and takes the spare room only if no
    // control has 1.
    for (QWidget* control : controls)
        row->addWidget(control, control->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding &&
                                    control->maximumWidth() > kNumberWidth);
    row->addStretch();
    // Focus given to the view goes to its first control, so the list must not be empty.
    setFocusProxy(controls.first());
}

ConditionValueView* ConditionValueView::forType(const QString& type)
{
    if (type == kDXSearchTypeDate)
        return new DXSearchRowTemplateDateView;
    if (type == kDXSearchTypeFileSize)
        return new DXSearchRowTemplateFileSizeView;
    if (type == kDXSearchTypeRatings)
        return new DXSearchRowTemplateRatingsView;
    if (type == kDXSearchTypeColor)
        return new DXSearchRowTemplateColorView;
    if (type == kDXSearchTypeBoolean)
        return new BooleanView;
    if (type == kDXSearchTypeKind)
        return new KindView;
    // Both string types end up here, as does a type that is not known, so the result is never
    // null.
    return new TextView;
}

qint64 bytesOfSize(QString typed, int unit)
{
    // Just below the largest qint64, about 9.22e18. Fifteen digits of terabytes come to about
    // 1e27, and casting a double that does not fit is undefined.
    constexpr double kLargest = 9e18;
    return static_cast<qint64>(
        std::min(std::ldexp(typed.replace(u',', u'.').toDouble(), kBitsPerUnit * unit), kLargest));
}

QString sizeOfBytes(qint64 bytes, int unit)
{
    constexpr int kMostDecimals = 15;
    // Typed sizes are cut off to whole bytes, so the typed one lies within the byte above.
    const double size = std::ldexp(static_cast<double>(bytes), -kBitsPerUnit * unit);
    QString text;
    // Tries more and more decimals until the text gives the same bytes. For 1331 bytes in
    // kilobytes the size is 1.2998: no decimals give 2, which is 2048 bytes, and one decimal gives
    // 1.3, which is 1331 again. If none fits, the text with 15 decimals is returned.
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        // Rounded up, because the cut made the bytes smaller than what was typed. A text below the
        // size would lose another byte when it is read back.
        text = QString::number(std::ceil(size * scale) / scale, 'f', decimals);
        if (bytesOfSize(text, unit) == bytes)
            break;
    }
    return text;
}
