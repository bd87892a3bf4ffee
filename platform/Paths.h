#pragma once

#include <QString>

/// Work on path texts. Nothing here touches the disk.
namespace paths {

/// Joins with exactly one "/" between; `tail` may begin with one. It does not make untrusted text safe.
QString join(const QString& head, const QString& tail);

template <typename... More>
QString join(const QString& head, const QString& next, const QString& third, const More&... more)
{
    return join(join(head, next), third, more...);
}

QString fileName(const QString& path);  ///< "/a/b.c.mov" gives "b.c.mov"; a trailing "/" is ignored.
QString parent(const QString& path);    ///< "/a/b" gives "/a", "/a" gives "/", "a" gives "".
QString extension(const QString& path); ///< "mov", in its own case; none for ".hidden".
QString stem(const QString& path);      ///< The file name without its extension: "b.c".
QString withoutExtension(const QString& path);

/// Appends ".extension", or nothing when that is empty.
QString appendExtension(const QString& path, const QString& extension);

/// Whether `path` lies strictly below `folder` once "." and ".." are worked out. "/A/BC" is not below "/A/B".
bool isBelow(const QString& path, const QString& folder);
bool isAtOrBelow(const QString& path, const QString& folder);

bool hasDotDot(const QString& path);

} // namespace paths
