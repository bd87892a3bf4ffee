/*
 * Turns planned deletions into calendar events and later acts on those events.
 * `addEventWithAssetID` writes the plan into an event's notes and records the event's identifier
 * with the asset ID in `m_ownEvents`. `checkCalendar`, posted to a queue at the start and then
 * daily, reads recent events back and passes those with the right title to `carryOut`, which
 * compares the notes with that record before it deletes. The outcome goes back into the notes, so
 * the event itself carries the state from one check to the next.
 */
#include "app/metadata/DXCalendarManager.h"

#include "catalog-client/AssetDeletion.h"
#include "catalog-client/DXCalendar.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Log.h"
#include "platform/Paths.h"

using namespace client;

namespace {

const QString kEventTitle = QStringLiteral("CORVIX EVENT");
const QString kScheduled = QStringLiteral("SCHEDULED");
const QString kSucceeded = QStringLiteral("SUCCEED");
const QString kFailed = QStringLiteral("FAILED");
constexpr auto kCheckInterval = 24h;
constexpr std::chrono::seconds kLookBack = 5 * 24h;

/// The notes of a deletion's event.
struct DeletionNote {
    QString dbName;
    QString assetID;
    QString assetName;
    QString status;

    /// Nothing unless they ask for a deletion.
    static std::optional<DeletionNote> read(const QString& notes)
    {
        // The match is greedy up to the last bracket of a line, so `Name:[a]b]` gives `a]b`. The
        // optional `\r` accepts notes that come back with Windows line ends.
        static const QRegularExpression line(R"(^(\w+):\[(.*)\]\r?$)", QRegularExpression::MultilineOption);
        QHash<QString, QString> values;
        for (const QRegularExpressionMatch& match : line.globalMatch(notes))
            values.insert(match.captured(1), match.captured(2));
        // An empty ID must not get through: `carryOut` compares it with the recorded value, which
        // turns into an empty string for an event that has no record.
        if (values["Action"] != "DELETE" || values["ID"].isEmpty())
            return {};
        return DeletionNote{values["Library"], values["ID"], values["Name"], values["Status"]};
    }

    QString text() const
    {
        // On one line, a name can't pass for another label.
        return formatText("Library:[%@]\nID:[%@]\nName:[%@]\nAction:[DELETE]\nStatus:[%@]", dbName, assetID,
                          assetName.simplified(), status);
    }
};

} // namespace

DXCalendarManager::DXCalendarManager()
    : m_ownEvents(paths::join(DXCorvixUtil::preferenceFolder(), "scheduledDeletions.plist"))
{}

DXCalendarManager& DXCalendarManager::sharedManager()
{
    static DXCalendarManager manager;
    return manager;
}

void DXCalendarManager::start()
{
    const auto check = [this] { m_checks.post([this] { checkCalendar(); }); };
    m_timer.every(kCheckInterval, check);
    check();
}

QString DXCalendarManager::addEventWithAssetID(const QString& assetID, const QString& assetName, const QString& dbName,
                                               const QUrl& masterURL, const QDateTime& deletingDate)
{
    if (assetID.isEmpty() || assetName.isEmpty() || dbName.isEmpty() || !deletingDate.isValid()) {
        logLine("addEventWithAssetID params nil");
        return {};
    }
    const QString identifier =
        DXCalendar::sharedInstance().saveCalendar({.title = kEventTitle,
                                                   .startDate = deletingDate,
                                                   .endDate = deletingDate,
                                                   .notes = DeletionNote{dbName, assetID, assetName, kScheduled}.text(),
                                                   .url = masterURL.toString(QUrl::FullyEncoded)});
    if (identifier.isEmpty())
        return {};
    // The event has to be saved first, since its identifier is the key of the record. Without a
    // record `carryOut` would pass the event over, so it is removed again when recording fails.
    if (const Result<> recorded = m_ownEvents.setValue(identifier, assetID); !recorded) {
        logLine("Error saving event: %@.", recorded.error());
        DXCalendar::sharedInstance().removeEventWithID(identifier);
        return {};
    }
    return identifier;
}

void DXCalendarManager::checkCalendar()
{
    if (!m_eventStore.isAccessible())
        return logLine("_eventStore nil");
    const QDateTime now = Clock::now();
    // The window runs from 432000 seconds ago until now, so events that still lie ahead are left
    // out.
    const auto events = m_eventStore.events(now.addSecs(-kLookBack.count()), now);
    if (!events)
        return logLine("checkCalendar exception:%@", events.error());
    for (const calendar::Event& event : *events) {
        if (event.title == kEventTitle)
            carryOut(event);
    }
}

void DXCalendarManager::carryOut(const calendar::Event& event)
{
    std::optional<DeletionNote> note = DeletionNote::read(event.notes);
    // The record ties one event to one asset: notes edited to name another ID no longer match and
    // delete nothing. SUCCEED, or a status that is not known here, ends the matter as well.
    if (!note || m_ownEvents.value(event.identifier).toString() != note->assetID ||
        (note->status != kScheduled && note->status != kFailed))
        return;
    // Without the library the event keeps its status, so a later check can try again while the
    // event is still within the window.
    const LibraryPtr library = DXLibraryManager::sharedManager().libraryForDBName(note->dbName);
    if (!library)
        return;

    const AssetPtr asset = DXAsset::assetWithName(note->assetName);
    asset->setId(note->assetID);
    const Result<> deleted = AssetDeletion(library).deleteAsset(asset, false);
    if (!deleted)
        logLine("error:%@", deleted.error());

    // FAILED passes the test above at the next check, so a failed deletion is tried again daily
    // until its event leaves the window.
    note->status = deleted ? kSucceeded : kFailed;
    calendar::Event updated = event;
    updated.notes = note->text();
    if (const auto saved = m_eventStore.save(updated); !saved)
        logLine("Error saving event: %@.", saved.error());
}
