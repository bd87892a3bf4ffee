#include "app/interchange/export/ExportPass.h"

#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <QThread>
#include <future>
#include <mutex>

using namespace client;

namespace interchange {
namespace {

/// Probing files and asking for their annotations waits as much as it computes, so every core takes a file.
int readerCount()
{
    constexpr int kFewestReaders = 4;
    return std::max(kFewestReaders, QThread::idealThreadCount());
}

/// Probing a file decodes a few of its frames into buffers of a few megabytes, which the allocator hands back to the
/// system when the file is closed, by default, and takes anew for the next one: the page faults of filling them again
/// cost the readers as much as the probes themselves. So the process keeps that much of what its threads free, as the
/// document server does.
void keepReadersMemory()
{
    constexpr std::size_t kKeptBytes = 8 * 1024 * 1024;
    memory::keepFreedBlocks(kKeptBytes, kKeptBytes / 2);
}

/// Assets whose annotations are asked for in one request: a few times as many as the readers have in hand at once,
/// and few enough that one reply holds all of theirs.
constexpr qsizetype kAnnotationBatch = 100;

bool mayHaveAnnotations(const ExportPass& pass, const DXAsset& asset)
{
    return pass.choice == MediaChoice::NoFiles || asset.type() == AssetType::Video || asset.type() == AssetType::Audio;
}

/// The annotations of a pass's assets, asked for a batch at a time, in order, on a thread of their own from the start
/// of the pass: the readers, which would each wait for a batch's request as they reach it, find it there already. Where
/// a batch can't be read at once, each of its assets asks on its own, so that one asset's failure stays its own.
class AnnotationReader {
public:
    explicit AnnotationReader(const ExportPass& pass) : m_pass(pass)
    {
        for (qsizetype first = 0; first < pass.assets.size(); first += kAnnotationBatch) {
            auto found = std::make_shared<std::promise<Found>>();
            m_batches.push_back(found->get_future().share());
            m_fetcher.post([this, found, first] { found->set_value(fetch(first)); });
        }
    }

    /// Any thread.
    Result<AnnotationList> annotationsOf(qsizetype index)
    {
        const Found& found = m_batches[size_t(index / kAnnotationBatch)].get();
        const AssetPtr& asset = m_pass.assets[index];
        if (found)
            return found->value(asset->id()).annotations;
        const auto own = DXSearchManager::sharedManager().searchAnnotationInAsset(asset, m_pass.library);
        RETURN_IF_FAILED(own);
        return own->annotations;
    }

private:
    using Found = Result<QHash<QString, AnnotationSearchResponse>>;

    Found fetch(qsizetype first) const
    {
        AssetList asking;
        for (qsizetype index = first; index < std::min(first + kAnnotationBatch, m_pass.assets.size()); ++index) {
            if (mayHaveAnnotations(m_pass, *m_pass.assets[index]))
                asking.append(m_pass.assets[index]);
        }
        if (asking.isEmpty())
            return QHash<QString, AnnotationSearchResponse>();
        Found found = DXSearchManager::sharedManager().searchAnnotationsInAssets(asking, m_pass.library);
        if (!found)
            logLine("The annotations of %@ assets are asked for one by one: %@", QString::number(asking.size()),
                    found.error());
        return found;
    }

    const ExportPass& m_pass;
    std::vector<std::shared_future<Found>> m_batches;
    dispatch::Queue m_fetcher; // last, so that it ends first
};

/// What could be found out about one asset.
struct Reading {
    Medium medium;
    bool isOnline = false;
    bool isUsable = false;
    std::optional<Error> annotationError;
};

void readFile(const ExportPass& pass, const AssetPtr& asset, Reading& reading)
{
    const bool isPreview = goesAsPreview(*asset, pass.choice);
    Medium& medium = reading.medium;
    medium.path = pass.source.path(asset, isPreview);
    reading.isOnline = files::exists(medium.path);
    if (pass.choice == MediaChoice::MastersWithProxies) {
        medium.proxyPath = pass.source.path(asset, true);
        reading.isOnline &= files::exists(medium.proxyPath);
    }
    if (const auto info = reading.isOnline ? pass.source.mediaInfo(medium.path) : std::nullopt) {
        medium.mediaInfo = *info;
        reading.isUsable = true;
    }
    if (pass.source.adjust)
        pass.source.adjust(medium, isPreview);
}

Reading read(const ExportPass& pass, AnnotationReader& annotations, qsizetype index)
{
    const AssetPtr& asset = pass.assets[index];
    const bool isList = pass.choice == MediaChoice::NoFiles;
    Reading reading{.medium = Medium::ofAsset(*asset), .isUsable = isList};
    if (!isList)
        readFile(pass, asset, reading);
    if (!reading.isUsable || !mayHaveAnnotations(pass, *asset))
        return reading;

    if (const auto found = annotations.annotationsOf(index)) {
        reading.medium.annotations = *found;
    } else {
        logLine("Failed to get annotations : %@", found.error());
        reading.annotationError = found.error();
        reading.isUsable = !isList; // A clip is of use without them; rows of the list would mislead.
    }
    return reading;
}

} // namespace

bool goesAsPreview(const DXAsset& asset, MediaChoice choice)
{
    return choice == MediaChoice::Previews && asset.type() == AssetType::Video;
}

QString MediaSource::path(const AssetPtr& asset, bool asPreview) const
{
    if (asPreview)
        return previewPath ? previewPath(asset) : presentation::mountPreviewPath(asset);
    return masterPath ? masterPath(asset) : presentation::mountMasterPath(asset);
}

QString PassOutcome::refusalKey(MediaChoice choice, bool isMountedLibrary) const
{
    if (!offlined)
        return "item.sendfcpx.cant.generate.xml";
    if (choice != MediaChoice::Previews || !isAllVideo)
        return "item.sendfcpx.no.onlineitems";
    return isMountedLibrary ? "item.sendfcpx.no.previewitems" : "fcpxlibrary.drag.previewfiles.message.must.mount";
}

PassOutcome ExportPass::run(InterchangeDocument& document, const Progress& progress) const
{
    keepReadersMemory();
    std::vector<std::promise<Reading>> promises(assets.size());
    std::vector<std::future<Reading>> readings;
    AnnotationReader annotations(*this);
    dispatch::Queue readers(readerCount()); // It goes first, dropping the readings that a cancel made needless.
    for (qsizetype index = 0; index < assets.size(); ++index) {
        readings.push_back(promises[index].get_future());
        readers.post([&, index] { promises[index].set_value(read(*this, annotations, index)); });
    }

    PassOutcome outcome;
    for (qsizetype index = 0; index < assets.size() && !cancel.isCancelled(); ++index) {
        const Reading reading = readings[index].get();
        const Medium& medium = reading.medium;
        if (progress)
            progress(medium.path.isEmpty() ? medium.name : paths::fileName(medium.path), index + 1);
        outcome.offlined &= !reading.isOnline;
        outcome.isAllVideo &= goesAsPreview(*assets[index], choice);
        if (reading.annotationError)
            outcome.annotationError = reading.annotationError;
        if (!reading.isUsable)
            continue;
        if (document.addMediaWithURL(medium)) {
            ++outcome.addedCount;
            outcome.exportedCount += reading.annotationError ? 0 : 1;
        } else {
            logLine("Failed to export %@ : %@", formatName, medium.path);
        }
    }
    outcome.cancelled = cancel.isCancelled();
    return outcome;
}

} // namespace interchange
