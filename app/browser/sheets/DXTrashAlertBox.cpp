/*
 * Builds two alerts about emptying a trash with references, both laid out by `fill` with an icon,
 * a message and a warning in the danger tone. Neither deletes anything; the answer is the dialog's
 * result code. The first offers a third way out, `kDeleteOriginals`, and the second asks again
 * about that choice.
 */
#include "app/browser/sheets/DXTrashAlertBox.h"

#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

namespace {

constexpr int kSheetWidth = 460;
constexpr int kIconSide = 36;

void fill(Sheet& sheet, const QIcon& icon, const QString& message)
{
    auto* picture = new QLabel;
    // The pixel ratio gives the icon enough pixels to stay sharp on a dense screen at the same
    // 36-point side.
    picture->setPixmap(icon.pixmap(QSize(kIconSide, kIconSide), sheet.devicePixelRatioF()));
    auto* messageField = new DXSlateLabel(message);
    messageField->setWordWrap(true);

    auto* words = new QVBoxLayout;
    words->addWidget(messageField);
    words->addWidget(
        new DXSlateLabel(LocalizedString("empty.trash.delete.undone"), look::Font::Strong, DXSlateLabel::Tone::Danger));
    auto* row = new QHBoxLayout;
    row->setSpacing(look::kSheetMargin);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(words, 1);
    sheet.body()->addLayout(row);
    sheet.setContentWidth(kSheetWidth);
}

} // namespace

DXTrashAlertBox::DXTrashAlertBox() : Sheet(LocalizedString("empty.trash.delete.originalfile.title"))
{
    fill(*this, look::icon("trash3"), LocalizedString("empty.trash.delete.originalfile"));
    auto* otherButton = new QPushButton(LocalizedString("empty.trash.button.originals"));
    // -1 differs from `QDialog`'s own codes, 0 for `Rejected` and 1 for `Accepted`, so the caller
    // can tell the three answers apart.
    connect(otherButton, &QPushButton::clicked, this, [this] { done(kDeleteOriginals); });
    addAccessory(otherButton);
    addCancelButton();
    addDefaultButton(LocalizedString("button.trash"))->setFocus();
}

DXTrashAlertBox2::DXTrashAlertBox2(qint64 referenceFilesCount)
    : Sheet(LocalizedString("empty.trash.delete.originalfile.title2"))
{
    fill(*this, look::icon("exclamation-triangle-fill", look::colors().danger),
         referenceFilesCount == 1
             ? LocalizedString("empty.trash.delete.originalfile.confirm.one")
             : LocalizedString("empty.trash.delete.originalfile.confirm.multi", decimalString(referenceFilesCount)));
    connect(addButton(LocalizedString("empty.trash.button.delete")), &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = addCancelButton();
    // Default and focus go together: a focused push button in a dialog can take Return ahead of
    // the default one, and Space presses whichever has the focus.
    cancel->setDefault(true);
    cancel->setFocus();
}
