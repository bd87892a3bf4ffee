/*
 * Requests and cancels reviews for a list of assets. Both build one change per asset with
 * `reviewChange`, which holds the values for the server and a function that puts the same values
 * on the asset object, and send the list as one batch. Calendar events are added or removed while
 * the list is built, before the batch goes out. The public methods queue this work on the
 * library's edit queue and return without waiting for it.
 */
#include "catalog-client/AssetReviews.h"

#include "catalog-client/DXCalendar.h"
#include "catalog-client/core/Batch.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/ReviewRecord.h"
#include "platform/Clock.h"
#include "platform/Format.h"

namespace client {
namespace {

/// The change that gives an asset this review record.
batch::AssetChange reviewChange(const AssetPtr& asset, ReviewStatus status, const ReviewRequest& request)
{
    // The flag and the job status both come from `status`, so they can't disagree: `Requested`
    // gives true, `Canceled` gives false.
    const bool wantReview = status == ReviewStatus::Requested;
    const QVariantMap record{{"Approved", false},
                             {"ApprovedBy", request.userID},
                             {"JobStatus", reviewJobStatusString(status)},
                             {"ClientName", request.userName},
                             {"WorkToDo", request.comment}};
    // Captures the finished values and not `request`, which is a reference and may be gone when
    // this is called.
    const auto apply = [wantReview, record](DXAsset& confirmed) {
        confirmed.setWantReview(wantReview);
        confirmed.setMetaValue(wantReview, u"wantreview");
        // The server gets the record as one nested map, while the asset takes each entry under a
        // dotted key: the namespace, a dot, then for example "JobStatus".
        for (const auto& [key, value] : record.asKeyValueRange())
            confirmed.setMetaValue(value, QString(kReviewNamespace + u'.' + key));
    };
    return {asset, {{"wantreview", wantReview}, {kReviewNamespace, record}}, apply};
}

QString addCalendarEvent(const DXAsset& asset, const QString& reviewerID)
{
    // Read once, so that the event starts and ends at the same moment.
    const QDateTime now = Clock::now();
    const QString notes = formatText("Request %@ to %@", asset.name(), reviewerID);
    return DXCalendar::sharedInstance().saveCalendar(
        {.title = "Review", .startDate = now, .endDate = now, .notes = notes});
}

Result<> requestReviews(const LibraryPtr& library, const AssetList& assets, const ReviewRequest& request)
{
    // Checked before the loop, so that a request without a reviewer leaves no calendar events
    // behind.
    if (request.userID.isEmpty())
        return missingParameterError();
    QList<batch::AssetChange> changes;
    for (const AssetPtr& asset : assets) {
        changes.append(reviewChange(asset, ReviewStatus::Requested, request));
        const QString eventID = request.addCalendar ? addCalendarEvent(*asset, request.userID) : QString();
        // The ID is empty when no event was asked for or none was saved, and the review is then
        // requested without one. Otherwise the ID joins this asset's change and is set on the
        // asset at once, where `cancelReviews` later finds it.
        if (!eventID.isEmpty()) {
            changes.last().values.insert("calendar", eventID);
            asset->setCalendarEventID(eventID);
        }
    }
    return batch::updateAssets(library, "updateReviewAssets", changes);
}

Result<> cancelReviews(const LibraryPtr& library, const AssetList& assets, bool removeCalendar)
{
    QList<batch::AssetChange> changes;
    for (const AssetPtr& asset : assets) {
        // The empty request replaces the reviewer, name and comment of the earlier record with
        // blank values.
        changes.append(reviewChange(asset, ReviewStatus::Canceled, {}));
        if (removeCalendar)
            DXCalendar::sharedInstance().removeEventWithID(asset->calendarEventID());
    }
    return batch::updateAssets(library, "cancelReviewAssets", changes);
}

} // namespace

void AssetReviews::requestReviewAssets(const AssetList& assets, const ReviewRequest& request, const QObject* context,
                                       Completion<> completion) const
{
    // Copies the library pointer and the arguments instead of `this`, so the queued work can
    // outlive the `AssetReviews` object.
    auto work = [library = m_library, assets, request] { return requestReviews(library, assets, request); };
    batch::editQueue(m_library).run(context, std::move(work), std::move(completion));
}

void AssetReviews::cancelReviewAssets(const AssetList& assets, bool removeCalendar, const QObject* context,
                                      Completion<> completion) const
{
    auto work = [library = m_library, assets, removeCalendar] {
        return cancelReviews(library, assets, removeCalendar);
    };
    // The same queue takes requests and cancellations for this library.
    batch::editQueue(m_library).run(context, std::move(work), std::move(completion));
}

} // namespace client
