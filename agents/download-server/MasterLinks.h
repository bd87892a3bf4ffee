#pragma once

#include <QHash>

#include <mutex>
#include <optional>

namespace server {

/// Knows which outside files libraries refer to. Usable from any thread.
class MasterLinks {
public:
    /// A link below `masterFolder` that points at this absolute path right now, if there is one.
    std::optional<QString> linkTo(const QString& masterFolder, const QString& target);

private:
    using LinksByTarget = QHash<QString, QString>;

    std::optional<QString> knownLinkTo(const QString& masterFolder, const QString& target);

    std::mutex m_scanning; ///< One scan at a time; known files are served meanwhile.
    std::mutex m_mutex;

    /// From the last scan of each master folder. Only a hint: the link is read again before it is believed.
    QHash<QString, LinksByTarget> m_links;
};

} // namespace server
