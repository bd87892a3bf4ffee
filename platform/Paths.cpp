/*
 * Takes path texts apart, joins them and compares them, with "/" as the separator. Functions that
 * need the last component first drop trailing slashes through one shared helper, and
 * withoutExtension() measures with extension(), so both agree on what an extension is. The
 * containment tests clean both paths before they compare.
 */
#include "platform/Paths.h"

#include <QDir>

namespace paths {

namespace {

QStringView withoutTrailingSlashes(QStringView path)
{
    while (path.size() > 1 && path.back() == '/')
        path.chop(1);
    return path;
}

} // namespace

QString join(const QString& head, const QString& tail)
{
    if (head.isEmpty())
        return tail;
    QStringView rest = tail;
    while (rest.startsWith('/'))
        rest = rest.sliced(1);
    QString joined = withoutTrailingSlashes(head).toString();
    // A head of "/" keeps its slash, so "/" and "a" give "/a" and not "//a".
    if (!rest.isEmpty() && !joined.endsWith('/'))
        joined += '/';
    return joined += rest;
}

QString fileName(const QString& path)
{
    const QStringView trimmed = withoutTrailingSlashes(path);
    return trimmed.sliced(trimmed.lastIndexOf('/') + 1).toString();
}

QString parent(const QString& path)
{
    const QStringView trimmed = withoutTrailingSlashes(path);
    return withoutTrailingSlashes(trimmed.first(trimmed.lastIndexOf('/') + 1)).toString();
}

QString extension(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at index 0 only marks a hidden name, and -1 means no dot at all.
    return dot > 0 ? name.sliced(dot + 1) : QString();
}

QString stem(const QString& path)
{
    return withoutExtension(fileName(path));
}

QString withoutExtension(const QString& path)
{
    const qsizetype length = extension(path).size();
    // The extra character is the dot: "/a/b.mov/" loses its slash, then four characters, which
    // leaves "/a/b".
    return length == 0 ? path : withoutTrailingSlashes(path).chopped(length + 1).toString();
}

QString appendExtension(const QString& path, const QString& extension)
{
    return extension.isEmpty() ? path : path + '.' + extension;
}

bool isBelow(const QString& path, const QString& folder)
{
    return isAtOrBelow(path, folder) && QDir::cleanPath(path) != QDir::cleanPath(folder);
}

bool isAtOrBelow(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty() || path.contains(QChar::Null))
        return false;
    const QString inner = QDir::cleanPath(path);
    const QString outer = QDir::cleanPath(folder);
    // The slash makes the prefix end at a whole component; a folder of "/" already has it.
    // cleanPath() leaves a leading ".." in a relative path, and such a path is refused.
    return !hasDotDot(inner) && (inner == outer || inner.startsWith(outer.endsWith('/') ? outer : outer + '/'));
}

bool hasDotDot(const QString& path)
{
    return path.contains("..") && path.split('/').contains("..");
}

} // namespace paths
