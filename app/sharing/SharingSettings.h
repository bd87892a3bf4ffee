#pragma once

#include "app/Utils/Preference.h"

/// Where the outside services are, and who is signed in to them. Secrets and tokens are in the credential store.
namespace preferences {

inline const Preference<QString> frameIOClientID{"frame.io.client.id"};
inline const Preference<QString> frameIOAccountID{"frame.io.oauth.id"};
inline const Preference<QString> frameIOEmail{"frame.io.email"};
inline const Preference<QString> frameIOOAuthHost{"frame.io.oauth.host", "https://applications.frame.io"};
inline const Preference<QString> frameIOAPIHost{"frame.io.api.host", "https://api.frame.io"};
inline const Preference<QString> frameIOPlayerHost{"frame.io.player.host", "https://app.frame.io"};
inline const Preference<QString> frameIORedirectURL{"frame.io.redirect.url", "http://127.0.0.1:5001/callback"};
/// The IDs of the teams and projects that were left open in the upload panel.
inline const Preference<QStringList> frameIOExpandedItems{"frame.io.expanded.items"};

inline const Preference<QString> youTubeClientID{"youtube.client.id"};
inline const Preference<QString> youTubeAccountID{"youtube.oauth.id"};
inline const Preference<QString> youTubeEmail{"youtube.email"};
inline const Preference<QString> youTubeSignInHost{"youtube.signin.host", "https://accounts.google.com"};
inline const Preference<QString> youTubeTokenHost{"youtube.token.host", "https://oauth2.googleapis.com"};
inline const Preference<QString> youTubeAPIHost{"youtube.api.host", "https://www.googleapis.com"};

} // namespace preferences
