/*
 * Checks or repairs untrusted text until it can serve as a single file name. `from` is the one
 * gate: `reduce` first replaces and shortens, then passes its result through it.
 */
#include "platform/PathComponent.h"

#include "platform/Paths.h"

namespace {

constexpr qsizetype kLongestName = 255;

/// A reduced name leaves room for the number or extension that callers add.
constexpr qsizetype kLongestReducedName = 230;
constexpr qsizetype kLongestKeptExtension = 16;

QString shortened(const QString& name)
{
    if (name.toUtf8().size() <= kLongestReducedName)
        return name;
    const QString extension = paths::extension(name).left(kLongestKeptExtension);
    // This cuts UTF-16 units, while the limit counts UTF-8 bytes, so the loop goes on chopping:
    // 230 units of é are still 460 bytes. It also drops a high surrogate left without its low
    // half.
    QString stem = paths::stem(name).left(kLongestReducedName);
    while (paths::appendExtension(stem, extension).toUtf8().size() > kLongestReducedName ||
           stem.back().isHighSurrogate())
        stem.chop(1);
    return paths::appendExtension(stem, extension);
}

} // namespace

std::optional<PathComponent> PathComponent::from(QStringView untrusted)
{
    // The limit is in bytes, not characters.
    if (untrusted.isEmpty() || untrusted == u"." || untrusted == u".." || untrusted.contains('/') ||
        untrusted.contains(QChar::Null) || untrusted.toUtf8().size() > kLongestName)
        return std::nullopt;
    return PathComponent(untrusted.toString());
}

std::optional<PathComponent> PathComponent::reduce(QStringView untrusted)
{
    return from(shortened(untrusted.toString().replace('/', '_').replace(QChar::Null, '_')));
}

PathComponent PathComponent::reduce(QStringView untrusted, const QString& fallback)
{
    // The fallback is reduced too, and "_" stands in if it also leaves no name.
    return reduce(untrusted).value_or(reduce(fallback).value_or(PathComponent("_")));
}
