/*
 * Copies previews in two passes. The first reads each file's size, so the total is known before
 * any copying starts and an unreadable file fails the batch with nothing copied. The second copies
 * file by file, reporting through one `Progress` that it updates in place. Each destination is
 * chosen just before its copy, so files already made in this batch count as occupied names.
 */
#include "app/browser/sheets/PreviewCopy.h"

#include "platform/FileCopy.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace previewcopy {
namespace {

bool hasExtension(const QString& name, QStringView extension)
{
    return paths::extension(name).compare(extension, Qt::CaseInsensitive) == 0;
}

// A cancellation passes through unchanged, so the caller can still recognise it; other errors get
// the message, a blank line and the cause.
Error errorWithMessage(const QString& message, const Error& cause)
{
    constexpr int kCopyFailed = 2000;
    return cause.isCancelled() ? cause : Error{"DXCopyPreviewPanel", kCopyFailed, message + "\n\n" + cause.description};
}

} // namespace

QString destinationPath(const QString& preview, const QString& folder)
{
    QString name = paths::fileName(preview);
    if (hasExtension(name, u"mp4")) {
        // Up to two extensions come off: "Clip.mp4" and "Clip.mxf.mp4" both become "Clip.mov",
        // while "Clip.mov.mp4" just loses its last one.
        name = paths::withoutExtension(name);
        if (!hasExtension(name, u"mov"))
            name = paths::appendExtension(paths::withoutExtension(name), "mov");
    }
    QString path = paths::join(folder, name);
    // Each try starts from `name`, not from the last path, so "Clip.mov" is followed by
    // "Clip_1.mov" and "Clip_2.mov" without suffixes piling up.
    for (int number = 1; files::isOccupied(path); ++number)
        path = paths::join(
            folder, paths::appendExtension(formatText("%@_%ld", paths::stem(name), number), paths::extension(name)));
    return path;
}

Result<> copyPreviews(const QStringList& previews, const QString& folder,
                      const std::function<void(const Progress&)>& report, const CancelToken& cancel)
{
    Progress progress;
    QList<qint64> sizes;
    for (const QString& preview : previews) {
        const auto attributes = files::attributes(preview);
        if (!attributes)
            return errorWithMessage(LocalizedString("item.preview.copy.error.cant.load.info"), attributes.error());
        sizes.append(attributes->size);
        progress.allFileSize += attributes->size;
    }

    for (; progress.index < previews.size(); ++progress.index) {
        if (cancel.isCancelled())
            return Error::cancelled();
        const QString destination = destinationPath(previews[progress.index], folder);
        progress.name = paths::fileName(destination);
        progress.fileSize = sizes[progress.index];
        // `before` is fixed when the file starts, because `copied` counts from the file's
        // beginning: 300 bytes of earlier files and 50 of this one make 350.
        const auto advance = [&, before = progress.allCopied](qint64 copied, qint64 = 0) {
            progress.copied = copied;
            progress.allCopied = before + copied;
            report(progress);
        };
        advance(0);
        const Result<> copied =
            files::copy(previews[progress.index], destination, {.progress = advance, .cancel = cancel});
        if (!copied)
            return errorWithMessage(LocalizedString("item.preview.copy.error.title", progress.name), copied.error());
        // Closes the file at its measured size, so the next one starts from the right sum whatever
        // the last progress call said.
        advance(progress.fileSize);
    }
    return {};
}

} // namespace previewcopy
