/*
 * Keeps the signed-in user and their teams, loading them as a chain: the user, then the teams,
 * then the projects of all teams at once. Every step of the chain starts from the reply to the one
 * before. Signing out raises a count that makes outstanding user and team replies fail instead of
 * being stored.
 */
#include "app/sharing/frameio/DXFrameIOManager.h"

#include "app/sharing/SharingSettings.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/frameio/DXFrameIOError.h"
#include "app/sharing/oauth/SignInSheet.h"
#include "platform/desktop/Desktop.h"

namespace sharing {

DXFrameIOManager& DXFrameIOManager::sharedManager()
{
    static DXFrameIOManager manager;
    return manager;
}

void DXFrameIOManager::frameIOAccount(const QObject* context,
                                      std::function<void(std::optional<DXFrameIOAccount>)> completion) const
{
    DXFrameIOAPI::oauth().signedAccount(context, std::move(completion));
}

void DXFrameIOManager::signInSheetModalForWindow(QWidget* window, Completion<DXFrameIOAccount> handler)
{
    SignInSheet::signInSheetModalForWindow(DXFrameIOAPI::oauth(), window, std::move(handler));
}

void DXFrameIOManager::signout()
{
    // A request that started at count 0 finds 1 when its reply comes, so `load` reports NotSigned
    // and stores nothing.
    ++m_signOutCount;
    m_me.reset();
    m_teams.clear();
    DXFrameIOAPI::oauth().signout();
}

void DXFrameIOManager::loadFrameIO(const QObject* context, Completion<> completion)
{
    // The user must come first: `setMe` empties the teams if it is somebody else, before the new
    // teams are merged with the old.
    load(DXFrameIOAPI::getMe, context, completion, [=, this](const QVariant& me) {
        setMe(me.toMap());
        load(DXFrameIOAPI::getTeams, context, completion, [=, this](const QVariant& teams) {
            m_teams = merged(m_teams, teams, Refresh::Always);
            loadProjects(context, completion);
        });
    });
}

void DXFrameIOManager::load(Result<QVariant> (*fetch)(), const QObject* context, Completion<> failed,
                            ReplyHandler loaded)
{
    dispatch::run(context, fetch, [=, this, signOutCount = m_signOutCount](const Result<QVariant>& reply) {
        if (signOutCount != m_signOutCount)
            failed(DXFrameIOError::errorWithCode(DXFrameIOError::NotSigned));
        else if (!reply)
            failed(reply.error());
        else
            loaded(*reply);
    });
}

void DXFrameIOManager::loadProjects(const QObject* context, const Completion<>& completion)
{
    // With no teams there is no reply to count down on, so the completion has to be called here or
    // it would never come.
    if (m_teams.isEmpty())
        return completion({});
    struct Tally {
        qsizetype waiting;
        Result<> outcome;
    };
    // The count starts at the full number of teams before any request goes out, so an early reply
    // can't finish the load. With three teams the completion runs at the third reply. A failure
    // doesn't stop the others; the last one is what gets reported.
    const auto tally = std::make_shared<Tally>(Tally{m_teams.size(), {}});
    for (const auto& team : m_teams) {
        team->loadProjects(context, [tally, completion](const Result<>& loaded) {
            if (!loaded)
                tally->outcome = loaded;
            if (--tally->waiting == 0)
                completion(tally->outcome);
        });
    }
}

void DXFrameIOManager::setMe(const QVariantMap& record)
{
    const auto fresh = std::make_shared<DXFrameIOMe>(record);
    // For the same user the existing object stays and only its record is replaced, so whoever
    // holds the pointer sees the new data.
    if (m_me && m_me->ID() == fresh->ID()) {
        m_me->dataDict = record;
    } else {
        m_me = fresh;
        m_teams.clear();
    }
}

void DXFrameIOManager::openURLWithID(const QString& assetID, Completion<> done)
{
    // Nothing to open counts as success, and `done` is called before this returns.
    if (assetID.isEmpty()) {
        if (done)
            done({});
        return;
    }
    desktop::openURL(preferences::frameIOPlayerHost() + "/player/" + http::encodeSegment(assetID), std::move(done));
}

} // namespace sharing
