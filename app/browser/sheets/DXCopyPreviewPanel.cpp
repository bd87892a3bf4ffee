/*
 * Runs a batch copy of previews and shows two meters, one for the batch and one for the file in
 * hand. `startCopy` hands the work to `dispatch::run`; each report comes back as a post to the
 * panel, which redraws both meters. `m_cancel` ties the two sides together: the work carries it,
 * and both `reject` and the destructor set it off.
 */
#include "app/browser/sheets/DXCopyPreviewPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

// `addMeter` appends to the body, so the order in which the members are declared puts the batch's
// meter above the file's.
DXCopyPreviewPanel::DXCopyPreviewPanel()
    : Sheet(LocalizedString("item.preview.copy.title")), m_all(addMeter()), m_file(addMeter())
{
    addCancelButton();
}

DXCopyPreviewPanel::Meter DXCopyPreviewPanel::addMeter()
{
    const Meter meter{new DXSlateLabel, new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary),
                      new DXSlateAppProgressBar};
    meter.subject->setElideMode(Qt::ElideMiddle);
    // The ignored width keeps a long file name from widening the sheet; it is elided instead.
    meter.subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    grid->addWidget(meter.subject, 0, 0);
    grid->addWidget(meter.bytes, 0, 1);
    grid->addWidget(meter.bar, 1, 0, 1, 2);
    body()->addLayout(grid);
    return meter;
}

void DXCopyPreviewPanel::Meter::show(const QString& text, qint64 done, qint64 total) const
{
    subject->setText(text);
    bytes->setText(LocalizedString("item.preview.copy.progress", fileSizeString(done), fileSizeString(total)));
    // 50 of 200 bytes gives 0.25. An empty file, 0 of 0, shows a full bar and never reaches the
    // division.
    bar->setFloatValue(total > done ? static_cast<double>(done) / static_cast<double>(total) : 1);
}

void DXCopyPreviewPanel::startCopy(const QStringList& previews, const QString& destinationFolder)
{
    const auto report = [this, count = previews.size(),
                         panel = dispatch::Recipient(this)](const previewcopy::Progress& now) {
        // `now` is captured by value because `copyPreviews` goes on changing its single `Progress`
        // after the report returns.
        panel.post([this, count, now] {
            m_all.show(
                LocalizedString("item.preview.copy.progress", decimalString(now.index + 1), decimalString(count)),
                now.allCopied, now.allFileSize);
            m_file.show(now.name, now.copied, now.fileSize);
        });
    };
    dispatch::run(
        this, [=, cancel = m_cancel] { return previewcopy::copyPreviews(previews, destinationFolder, report, cancel); },
        [this](const Result<>& copied) {
            // `reject` has already closed the sheet by then, so a cancelled copy must neither end
            // it again nor raise an alert.
            if (m_cancel.isCancelled())
                return;
            done(copied ? Accepted : Rejected);
            if (!copied)
                DXAlertBox::showError({}, copied.error());
        });
}

void DXCopyPreviewPanel::reject()
{
    m_cancel.cancel();
    Sheet::reject();
}
