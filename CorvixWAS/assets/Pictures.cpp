/*
 * Makes pictures in the background and corrects records whose picture was never made. Both extract
 * functions pass their writer to enqueue, whose job creates the folder, writes the file and then
 * asks whether it is still wanted. forgetUnmade changes a record only through filters that include
 * the value expected there, so a name stored by somebody else in the meantime stays.
 */
#include "CorvixWAS/assets/Pictures.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/mongo/Client.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace server::pictures {
namespace {

constexpr int kMostAtOnce = 4;

using Writer = bool (*)(const QString& source, const QString& file);

void enqueue(Writer write, const QString& source, const QString& file, std::function<void()> onFailure, Wanted isWanted)
{
    // Static, so that thumbnails and previews share the limit.
    static dispatch::Queue queue(kMostAtOnce);
    queue.post([=, onFailure = std::move(onFailure), isWanted = std::move(isWanted)] {
        // The order counts: the folder must be there before the writer runs. After a failure
        // isWanted is not asked.
        if (file.isEmpty() || !files::makeFolder(paths::parent(file)) || !write(source, file))
            return onFailure();
        if (isWanted && !isWanted())
            files::discard(file);
    });
}

} // namespace

void extractThumbnail(const QString& source, const QString& thumbnailFile, std::function<void()> onFailure,
                      Wanted isWanted)
{
    enqueue(thumbnails::extractThumbnail, source, thumbnailFile, std::move(onFailure), std::move(isWanted));
}

void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure, Wanted isWanted)
{
    enqueue(thumbnails::extractPreviewImage, source, previewFile, std::move(onFailure), std::move(isWanted));
}

void forgetUnmade(const mongo::Collection& assets, const QString& id, const QString& key, const QString& named,
                  const QString& file)
{
    if (files::exists(file))
        return;
    mongo::Filter stillNamed = mongo::byId(id);
    stillNamed.insert(key, named);
    const Result<qint64> cleared = assets.updateOne(stillNamed, {{key, QString("")}});
    if (!cleared) {
        logLine("Failed to forget the picture of ID %@. (%@)", id, cleared.error());
        return;
    }
    // A picture that came between the look and the change is named again, so that it is shown and taken along.
    if (*cleared == 0 || !files::exists(file))
        return;
    // Matches only while the record still holds the value set above, so a picture named since then
    // is not overwritten.
    mongo::Filter forgotten = mongo::byId(id);
    forgotten.insert(key, QString(""));
    if (const Result<qint64> renamed = assets.updateOne(forgotten, {{key, named}}); !renamed)
        logLine("Failed to name the picture of ID %@ again. (%@)", id, renamed.error());
}

} // namespace server::pictures
