/*
 * Shows one worker's job as a row below an optional title band, or a page that says there is none.
 * The widgets are built once, and showJob() refills them on each refresh. It stores the job in
 * m_item first, since showAsset(), showPlace(), both buttons and jobID() read it from there. The
 * thumbnail comes later through a callback, which checks that its job is still the one shown.
 */
#include "app/workflows/jobs/DXComponentCellView.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/DXCacheManager.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/LibraryExtensions.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateImageView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"

using namespace client;

namespace {

constexpr QSize kThumbnailSize{96, 54};
constexpr int kSmallIconSide = 12;

DXSlateLabel* makeDetail(const QString& text = {})
{
    return new DXSlateLabel(text, look::Font::Small, DXSlateLabel::Tone::Secondary);
}

void showIcon(QLabel& label, const QString& name, int side = kSmallIconSide)
{
    // Drawn for the label's own pixel ratio, so that the icon stays sharp on a dense screen.
    label.setPixmap(look::icon(name, look::colors().secondaryText).pixmap({side, side}, label.devicePixelRatioF()));
}

/// The last widget takes the spare room.
QHBoxLayout* makeLine(const QList<QWidget*>& widgets)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    for (QWidget* widget : widgets)
        line->addWidget(widget, widget == widgets.last() ? 1 : 0);
    return line;
}

QString iconNameOf(JobType type)
{
    switch (type) {
    case JobType::Preview:
        return "play-btn";
    case JobType::Transfer:
        return "cloud-upload";
    case JobType::Transcode:
        return "film";
    // Copy ends up here, along with any kind that has no icon of its own.
    default:
        return "files";
    }
}

QString subTitleOf(const DXWorkflowAssetItem& item)
{
    // With a width of 960 and a height of 540 in the preferences this gives "H.264 960x540". A
    // Transfer gets no subtitle, because showJob() uses its description as the destination.
    if (item.jobType == JobType::Preview)
        return formatText("H.264 %ldx%ld", preferences::lowresWidth(), preferences::lowresHeight());
    return item.jobType == JobType::Transcode ? item.infoDescription() : QString();
}

/// The icon and the path of the place where the asset lies.
std::pair<QString, QString> categoryOf(const DXAsset& asset)
{
    if (asset.isLiveFolder())
        return {"folder2-open", DXAssetUtil::pathString(asset.liveFolder())};
    if (asset.isFCPXLibrary())
        return {"collection-play", DXAssetUtil::pathString(asset.fcpxLibrary())};
    // Reached only when the asset lies in neither of the places above. The group is preferred to
    // the project as the closer place; with neither, a plain folder icon is used.
    const ProjectPtr node = asset.group() ? asset.group() : asset.project();
    return {node ? projectIconName(*node) : "folder", DXAssetUtil::pathString(node)};
}

} // namespace

DXComponentCellView::DXComponentCellView(JobType type)
    : m_title(new QWidget), m_body(new QStackedLayout), m_subTitle(makeDetail()), m_remainingCount(makeDetail()),
      m_thumbnail(new DXSlateImageView), m_kindIcon(new QLabel), m_assetName(new DXSlateLabel), m_facts(makeDetail()),
      m_libraryIcon(new QLabel), m_libraryName(makeDetail()), m_categoryIcon(new QLabel), m_categoryName(makeDetail()),
      m_destination(makeDetail()), m_ring(new DXProgressIndicator), m_progress(makeDetail()),
      m_reveal(new DXSlateRokButton("folder2-open", LocalizedString("workflow.job.reveal")))
{
    setAccessibleName(workflowActionLocalizedString({.action = actionStringWithJobType(type)}));
    auto* icon = new QLabel;
    showIcon(*icon, iconNameOf(type), look::kIconSize);
    QHBoxLayout* title = makeLine({icon, new DXSlateLabel(accessibleName(), look::Font::Strong), m_subTitle});
    title->setContentsMargins({});
    title->setSpacing(look::kSpacing);
    // Added after the line is made, so the subtitle keeps the spare room and pushes the count to
    // the right edge.
    title->addWidget(m_remainingCount);
    m_title->setLayout(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addLayout(m_body);

    // Only now: a stack without a widget shows its first page as a window of its own, which takes the focus away
    // from an open popover that gains a row.
    DXSlateLabel* noJob = makeDetail(LocalizedString("workflow.job.none"));
    noJob->setAlignment(Qt::AlignCenter);
    // The order of the pages matters: showJob() selects 0 for no job and 1 for a job.
    m_body->addWidget(noJob);
    m_body->addWidget(makeJobView());
}

void DXComponentCellView::setTitleShown(bool shown)
{
    m_title->setVisible(shown);
}

QWidget* DXComponentCellView::makeJobView()
{
    m_thumbnail->setFixedSize(kThumbnailSize);
    m_destination->setElideMode(Qt::ElideMiddle);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setAccessibleName(LocalizedString("workflow.job.progress"));
    // Wide enough for the longest text that showJob() sets, so the row does not shift when 9.9%
    // becomes 10.0%.
    m_progress->setFixedWidth(m_progress->fontMetrics().horizontalAdvance("100.0%") + look::kSpacing);
    m_ring->setFixedSize(24, 24);
    auto* cancel = new DXSlateRokButton("x-lg", LocalizedString("workflow.job.cancel"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addLayout(makeLine({m_kindIcon, m_assetName}));
    texts->addWidget(m_facts);
    texts->addLayout(makeLine({m_libraryIcon, m_libraryName, m_categoryIcon, m_categoryName}));
    texts->addWidget(m_destination);

    auto* progress = new QVBoxLayout;
    progress->setSpacing(2);
    progress->addWidget(m_ring, 0, Qt::AlignHCenter | Qt::AlignBottom);
    progress->addWidget(m_progress, 0, Qt::AlignTop);

    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins({});
    row->setSpacing(look::kSpacing);
    row->addWidget(m_thumbnail);
    row->addLayout(texts, 1);
    row->addWidget(m_reveal);
    row->addLayout(progress);
    row->addWidget(cancel);

    // m_item is read at the click and not when connecting, so the button acts on the job now
    // shown. The file may have gone since the last refresh, so its existence is tested again.
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (files::exists(m_item.output))
            DXFinderMenu::reveal(m_item.output);
    });
    // Here too the job ID is taken at the click, as the same row shows one job after another.
    connect(cancel, &QAbstractButton::clicked, this,
            [this] { CorvixKit::sharedInstance().workflowEngineInterface().cancelWorkflowWithJobID(m_item.jobID); });
    return view;
}

void DXComponentCellView::showJob(const RunningJob& job)
{
    // A refresh mostly brings the same job again, whose picture may stay. Only another job clears
    // it, so that the old picture does not stand beside the new name until the callback comes.
    if (job.item.jobID != m_item.jobID)
        m_thumbnail->setImage({});
    m_item = job.item;
    m_body->setCurrentIndex(m_item.asset ? 1 : 0);
    // The title band lies outside the stack and stays visible on the idle page, so its two texts
    // have to be emptied here.
    if (!m_item.asset) {
        m_subTitle->clear();
        m_remainingCount->clear();
        return;
    }

    m_subTitle->setText(subTitleOf(m_item));
    m_remainingCount->setText(LocalizedString("workflow.queue.count", decimalString(m_item.queueCount)));
    m_destination->setText(m_item.jobType == JobType::Transfer
                               ? LocalizedString("component.destination.upload", m_item.infoDescription())
                               : LocalizedString("component.destination.write", m_item.output));
    m_reveal->setVisible(job.outputExists);

    const double percent = m_item.progress;
    // A value of 42.5 fills the ring to 0.425 and shows "42.5%"; 0 empties the ring and shows no
    // text. Above 100 the ring is left alone and the text is cleared.
    if (percent <= 100)
        m_ring->showProgress(percent / 100);
    m_progress->setText(percent > 0 && percent <= 100 ? formatText("%2.1f%%", percent) : QString());
    showAsset();
    showPlace();
}

void DXComponentCellView::showAsset()
{
    const AssetPtr& asset = m_item.asset;
    showIcon(*m_kindIcon, DXAssetUtil::typeIconFromAssets({asset}));
    m_assetName->setText(asset->name());

    const QString extension = asset->fileExtension().isEmpty() ? "trovane" : asset->fileExtension();
    QStringList facts{extension.toUpper(), fileSizeString(asset->fileSize()), DXAssetUtil::durationFromAsset(asset)};
    // Empty parts are dropped before joining, or two separators would stand side by side.
    facts.removeAll(QString());
    m_facts->setText(facts.join("  ·  "));

    // The job ID is captured with the request and compared on arrival: if the row has moved on
    // from job A to job B, A's image is ignored. A null image leaves the picture as it is.
    DXCacheManager::sharedManager().mediaImageWithAsset(asset, this, [this, job = m_item.jobID](const QImage& image) {
        if (job == m_item.jobID && !image.isNull())
            m_thumbnail->setImage(image);
    });
}

void DXComponentCellView::showPlace()
{
    const LibraryPtr library = m_item.asset->library();
    // The library may be null; a general icon and an empty name take its place.
    showIcon(*m_libraryIcon, library ? libraryIconName(*library) : "archive");
    m_libraryName->setText(library ? library->name() : QString());

    const auto [iconName, path] = categoryOf(*m_item.asset);
    showIcon(*m_categoryIcon, iconName);
    m_categoryName->setText(path);
}
