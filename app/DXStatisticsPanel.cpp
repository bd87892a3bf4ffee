/*
 * Counts a library's assets by type and shows the numbers as labelled lines under a usage bar. The
 * constructor builds the whole sheet first, with a dash in place of each number, and then hands
 * countAssets to dispatch::run. The reply fills the labels and the bar in one go, or reports the
 * problem without touching them.
 */
#include "app/DXStatisticsPanel.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/Indicators.h"

using namespace client;

namespace {

// The kinds are walked as the numbers 0 to 4 and cast to AssetType, so this must match how
// AssetType is numbered. The same number indexes byKind, the labels and the colours.
constexpr int kKinds = 5;

struct Counts {
    std::array<qint64, kKinds> byKind{};
    qint64 total = 0;
    qint64 inTrash = 0;
};

// Runs six searches, one per kind and one for the trash, and gives up at the first that fails, so
// partial counts never get out. The total is the sum of the kinds; the trash count is not added to
// it.
Result<Counts> countAssets(const LibraryPtr& library)
{
    // Only totalCount is read from the page, so a limit of one asset is enough.
    const auto count = [&](search::Kind kind, qint64& into) -> Result<> {
        const auto page = DXSearchManager::sharedManager().searchAssetWithLibrary(
            library, SearchRequest{.kind = std::move(kind), .pageLimit = 1, .useTypeFilter = false});
        RETURN_IF_FAILED(page);
        into = page->totalCount;
        return {};
    };
    Counts counts;
    for (int kind = 0; kind < kKinds; ++kind) {
        RETURN_IF_FAILED(count(search::OfType{static_cast<AssetType>(kind)}, counts.byKind[kind]));
        counts.total += counts.byKind[kind];
    }
    RETURN_IF_FAILED(count(search::Trash{}, counts.inTrash));
    return counts;
}

/// Adds a line, and gives the label for its number.
QLabel* addLine(QVBoxLayout& body, const QIcon& icon, const QString& title, look::Font font = look::Font::Body)
{
    auto* picture = new QLabel;
    picture->setPixmap(icon.pixmap(14));
    auto* number = new DXSlateLabel("–", font);
    number->setAccessibleName(title);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(new DXSlateLabel(title, font), 1);
    row->addWidget(number);
    body.addLayout(row);
    return number;
}

} // namespace

DXStatisticsPanel::DXStatisticsPanel(const LibraryPtr& library) : Sheet(LocalizedString("statistics.title"))
{
    setSubtitle(library->name());
    setContentWidth(340);
    auto* bar = new DXSlateDiskUsageView;
    body()->addWidget(bar);
    std::array<QLabel*, kKinds> kinds{};
    for (int kind = 0; kind < kKinds; ++kind) {
        const auto type = static_cast<AssetType>(kind);
        kinds[kind] = addLine(*body(), look::icon(DXAssetUtil::typeIconFromAssetType(type), look::assetTypeColor(kind)),
                              DXAssetUtil::stringFromAssetType(type));
    }
    body()->addWidget(DXSlateColorView::divider());
    QLabel* total = addLine(*body(), look::icon("collection"), LocalizedString("statistics.total"), look::Font::Strong);
    QLabel* trash = addLine(*body(), look::icon("trash"), LocalizedString("statistics.trash"));
    addDefaultButton(LocalizedString("button.done"));

    dispatch::run(
        this, [library] { return countAssets(library); },
        [=, this](const Result<Counts>& counts) {
            if (!counts)
                return showProblem(LocalizedString("statistics.failed", counts.error()));
            QList<DXSlateDiskUsageView::Segment> segments;
            for (int kind = 0; kind < kKinds; ++kind) {
                kinds[kind]->setText(decimalString(counts->byKind[kind]));
                // A segment is a share of the total: 30 of 120 assets gives 0.25. In an empty
                // library the divisor becomes 1, so the shares are 0 instead of 0/0.
                segments.append({look::assetTypeColor(kind),
                                 double(counts->byKind[kind]) / double(std::max<qint64>(counts->total, 1))});
            }
            bar->setSegments(segments);
            total->setText(decimalString(counts->total));
            trash->setText(decimalString(counts->inTrash));
        });
}
