#pragma once

#include "app/sharing/frameio/FrameIOModels.h"
#include "app/sharing/oauth/OAuthAccount.h"

class QWidget;

namespace sharing {

using DXFrameIOAccount = OAuthAccount;

/// The signed-in Frame.io user, with their teams and projects. Main thread.
class DXFrameIOManager {
public:
    static DXFrameIOManager& sharedManager();

    /// Gives nothing while nobody is signed in.
    void frameIOAccount(const QObject* context, std::function<void(std::optional<DXFrameIOAccount>)> completion) const;

    void signInSheetModalForWindow(QWidget* window, Completion<DXFrameIOAccount> handler = {});

    /// Also forgets `me` and `teams`.
    void signout();

    /// Loads `me`, `teams` and every team's projects. After a failure, what was loaded stays.
    void loadFrameIO(const QObject* context, Completion<> completion);

    /// Null until loaded.
    const std::shared_ptr<DXFrameIOMe>& me() const { return m_me; }
    const ModelList<DXFrameIOTeam>& teams() const { return m_teams; }

    /// Opens the player page of a remote asset in the browser; nothing for an empty ID. `done` hears on the main
    /// thread whether the browser could be reached.
    static void openURLWithID(const QString& assetID, Completion<> done = {});

private:
    using ReplyHandler = std::function<void(const QVariant&)>;

    void load(Result<QVariant> (*fetch)(), const QObject* context, Completion<> failed, ReplyHandler loaded);
    void loadProjects(const QObject* context, const Completion<>& completion);
    void setMe(const QVariantMap& record);

    std::shared_ptr<DXFrameIOMe> m_me;
    ModelList<DXFrameIOTeam> m_teams;
    int m_signOutCount = 0; ///< Tells a late reply about the previous user from one about this.
};

} // namespace sharing
