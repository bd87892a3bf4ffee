#pragma once

#include "catalog-client/core/Models.h"

#include <QObject>

/// Shows what an import has stored so far on the page of its project or group, so that thumbnails appear while it runs
/// and not only at its end. Main thread.
///
/// Each NOTI_IMPORT_ITEM_STORED asks for the page again, one search at a time: those that come while one is on its way
/// to the server make one more, and those that come before it has gone are in its reply. It stops once the page holds
/// more than a few screens, which then stay as the user sees them until the import ends, and while the user works on a
/// selection.
class ArrivalsOnPage : public QObject {
public:
    explicit ArrivalsOnPage(QObject* parent);

    /// Past this many items a page is left as it is.
    static constexpr int kMostShownItems = 200;

private:
    void arrived(const client::ProjectPtr& target);
    void searched();
    static bool showsArrivalsOf(const client::ProjectPtr& target);

    client::ProjectPtr m_waiting; ///< Whose items came while a search was under way.
};
