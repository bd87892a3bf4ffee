#pragma once

#include "app/Utils/Notifications.h"

#include <QObject>

/// Finds out, in the background, which masters of a page can be reached. It marks the assets on the main thread, posts
/// NOTI_SEARCH_ITEM_ONLINE_CHECKED for each, and NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED at the end. It checks
/// the current page again by itself when a volume comes or goes.
class OnlineCheck : public QObject {
public:
    explicit OnlineCheck(QObject* parent = nullptr);
    ~OnlineCheck() override;

    /// Ends the check under way, as any new search does. The page may be null.
    void checkAssetsOnline(const SearchResultPtr& page);

    /// Also looks for the preview movies of videos. Off at first.
    void setChecksPreviews(bool checks) { m_checksPreviews = checks; }

private:
    bool m_checksPreviews = false;
    CancelToken m_cancel;
};
