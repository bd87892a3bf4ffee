/*
 * Narrows the files of an analysis by kind, extension and name, and shows what is left. Changes to
 * the two text fields and clicks on the check boxes lead to applyFilters(), which rebuilds the
 * filtered list from the whole analysis, recounts the totals, updates the texts and the usage bar,
 * and emits changed(). displayAnalysis() runs the same step around an adjustment of the check
 * boxes.
 */
#include "app/import/views/FilterView.h"

#include "app/import/model/MergedProgress.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace {

constexpr int kSwatchHeight = 2;

QColor colorOf(MediaType kind)
{
    return look::assetTypeColor(static_cast<int>(kind));
}

} // namespace

QString kindTitle(MediaType kind)
{
    // The order must follow the numeric values of MediaType. A value beyond the list gives an
    // empty string.
    const QStringList titles{LocalizedString("import.video"), LocalizedString("import.audio"),
                             LocalizedString("import.images"), LocalizedString("import.documents"),
                             LocalizedString("import.extras")};
    return titles.value(static_cast<int>(kind));
}

FilterView::FilterView(Form& form, bool isLocalLibrary)
    : m_totalInfoField(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)),
      m_usageView(new DXSlateDiskUsageView)
{
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(look::kSpacing);
    for (const MediaType kind : kMediaTypes)
        kinds->addWidget(makeKindCard(kind), 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kSpacing);
    column->addWidget(m_totalInfoField);
    column->addWidget(m_usageView);
    column->addLayout(kinds);

    form.addSection(LocalizedString("import.filters"));
    m_fileExtField = form.addField(
        LocalizedString("import.filter.extensions"), {},
        LocalizedString(isLocalLibrary ? "import.filter.extensions.import" : "import.filter.extensions.upload"));
    m_fileNameField =
        form.addField(LocalizedString("import.filter.name"), {},
                      LocalizedString(isLocalLibrary ? "import.filter.name.import" : "import.filter.name.upload"));
    // Connected only once both fields exist, since applyFilters() reads the two of them.
    for (QLineEdit* field : {m_fileExtField, m_fileNameField})
        connect(field, &QLineEdit::textChanged, this, &FilterView::applyFilters);
}

QWidget* FilterView::makeKindCard(MediaType kind)
{
    KindViews& views = m_kinds[kind];
    views = {new QCheckBox(kindTitle(kind)), new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)};
    views.box->setChecked(true);
    // clicked() is emitted for the user's clicks but not for setChecked(), so displayCheckStatus()
    // can set the boxes without a round of filtering for each.
    connect(views.box, &QCheckBox::clicked, this, &FilterView::applyFilters);
    auto* swatch = new DXSlateColorView(colorOf(kind));
    swatch->setFixedHeight(kSwatchHeight);

    auto* card = new DXSlateColorView(look::colors().raised);
    card->setRounded(true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(look::kSpacing, look::kSpacing, look::kSpacing, look::kSpacing);
    column->setSpacing(4);
    column->addWidget(views.box);
    column->addWidget(views.total);
    column->addWidget(swatch);
    return card;
}

void FilterView::displayAnalysis(const AnalysisPtr& analysis)
{
    m_analysis = analysis;
    // The first pass supplies the totals from which the boxes are set. The second is needed
    // because a box may have been switched off while its files were still in the filtered list, as
    // happens with images whose sizes add up to 0. Listeners hear changed() after each pass.
    applyFilters();
    displayCheckStatus();
    applyFilters();
}

void FilterView::applyFilters()
{
    ImportFilter filter{.extensions = ImportFilter::termsOf(m_fileExtField->text()),
                        .fileNames = ImportFilter::termsOf(m_fileNameField->text())};
    for (const MediaType kind : kMediaTypes)
        filter.leavesOut[kind] = !m_kinds[kind].box->isChecked();
    m_filtered = filter.filteredFileItems(*m_analysis);

    // The totals are summed up from zero on each pass; without this they would grow with every
    // change of a filter.
    m_totals = {};
    for (const FileItemPtr& file : std::as_const(m_filtered)) {
        m_totals[file->assetType].count += 1;
        m_totals[file->assetType].size += file->fileSize;
    }
    QList<DXSlateDiskUsageView::Segment> segments;
    for (const MediaType kind : kMediaTypes) {
        const Total& total = m_totals[kind];
        m_kinds[kind].total->setText(formatText("%@ (%@)", fileSizeString(total.size), decimalString(total.count)));
        // The bar is divided by number of files, not by bytes: 3 videos among 12 files are passed
        // on as 3 of 12, however large they are.
        segments.append({colorOf(kind), fractionOf(total.count, m_filtered.size())});
    }
    m_usageView->setSegments(segments);
    // The size and the file count are those left after filtering, while the folder count covers
    // the whole analysis.
    m_totalInfoField->setText(
        LocalizedString("import.analyzing.totalinfo", fileSizeString(fileSizeWithFileItems(m_filtered)),
                        decimalString(m_analysis->directoryCount()), decimalString(m_filtered.size())));
    emit changed();
}

void FilterView::displayCheckStatus()
{
    // Images are judged by total size and the other kinds by count. Two images of 0 bytes switch
    // their box off, but a single empty document keeps its box on.
    for (const MediaType kind : kMediaTypes)
        m_kinds[kind].box->setChecked((kind == MediaType::Image ? m_totals[kind].size : m_totals[kind].count) > 0);
}
