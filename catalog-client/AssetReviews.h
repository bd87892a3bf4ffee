#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

class QObject;

namespace client {

/// Who is asked to review, and for what.
struct ReviewRequest {
    QString userID; ///< The reviewer.
    QString userName;
    QString comment;
    bool addCalendar = false; ///< Also puts an event for each asset into the user's calendar.
};

/// Asks for reviews of a library's assets, and withdraws them. It works and fails as `AssetOperations` does.
class AssetReviews {
public:
    explicit AssetReviews(LibraryPtr library) : m_library(std::move(library)) {}

    void requestReviewAssets(const AssetList& assets, const ReviewRequest& request, const QObject* context,
                             Completion<> completion) const;
    void cancelReviewAssets(const AssetList& assets, bool removeCalendar, const QObject* context,
                            Completion<> completion) const;

private:
    LibraryPtr m_library;
};

} // namespace client
