/*
 * Reads a mounted card as ordinary folders. mediaFiles() walks the media folders at its root and
 * notes the modification time of each folder it enters; hasChanged() later compares these stamps
 * with the disk. No session is needed, as files can be read where they lie and a download is a
 * plain copy.
 */
#include "platform/FileCopy.h"
#include "platform/Guarded.h"
#include "platform/Paths.h"
#include "platform/devices/Device.h"

namespace devices {
namespace {

/// Many cameras keep their movies beside DCIM, not in it.
bool isMediaFolder(const QString& name)
{
    static const QStringList names{"DCIM", "PRIVATE", "AVCHD", "CONTENTS", "M4ROOT", "MP_ROOT", "XDROOT"};
    return names.contains(name, Qt::CaseInsensitive);
}

qint64 changeStamp(const QString& folder)
{
    return files::attributes(folder).valueOr({}).modifiedNanoseconds;
}

class Card : public Device {
public:
    Card(const QString& folder, const QString& name) : Device(Kind::Card, folder, name), m_root(folder) {}

    Result<QList<File>> mediaFiles(const CancelToken& cancel) override
    {
        const Result<QStringList> names = files::list(m_root);
        RETURN_IF_FAILED(names);
        Listing listing;
        for (const QString& name : *names) {
            if (const QString folder = paths::join(m_root, name); isMediaFolder(name) && files::isFolder(folder))
                RETURN_IF_FAILED(walk(folder, listing, cancel));
        }
        // Reached only when the whole walk succeeded; a failed or cancelled listing leaves the
        // earlier stamps in place.
        m_stamps.set(listing.stamps);
        return listing.found;
    }

    bool hasChanged() override
    {
        // Works on a copy, so the disk is read without holding the guard. Adding, removing or
        // renaming an item changes its folder's time; rewriting a file in place doesn't. Before
        // the first listing there are no stamps, and the answer is false.
        const Stamps stamps = m_stamps.get();
        return std::ranges::any_of(stamps, [](const auto& seen) { return changeStamp(seen.first) != seen.second; });
    }

    QString localPath(const File& file) const override { return paths::join(file.folder, file.name); }

    Result<> download(const File& file, const QString& path, const Progress& progress,
                      const CancelToken& cancel) override
    {
        return files::copy(localPath(file), path, {.progress = progress, .cancel = cancel});
    }

private:
    using Stamps = QList<std::pair<QString, qint64>>;
    struct Listing {
        QList<File> found;
        Stamps stamps;
    };

    /// A folder that can't be read fails the listing: a partial one would pass for the whole card.
    static Result<> walk(const QString& folder, Listing& listing, const CancelToken& cancel)
    {
        if (cancel.isCancelled())
            return Error::cancelled();
        // Stamped before it is listed: an item that arrives in between makes the stamp outdated,
        // and is noticed later. The other way round, it would be missed.
        listing.stamps.append({folder, changeStamp(folder)});
        const Result<QStringList> names = files::list(folder);
        RETURN_IF_FAILED(names);
        for (const QString& name : *names) {
            if (isHousekeeping(name))
                continue;
            const QString path = paths::join(folder, name);
            // A link is neither folder nor file here and is passed over, so one that leads back up
            // can't make the walk endless.
            const auto item = files::attributes(path, files::Links::DontFollow);
            if (item && item->kind == files::Kind::Folder)
                RETURN_IF_FAILED(walk(path, listing, cancel));
            else if (item && item->kind == files::Kind::File)
                listing.found.append({folder, name, item->size, std::min(item->created, item->modified)});
        }
        return {};
    }

    const QString m_root;
    Guarded<Stamps> m_stamps;
};

} // namespace

DevicePtr cardAt(const QString& folder, const QString& name)
{
    return files::isFolder(paths::join(folder, "DCIM")) ? std::make_shared<Card>(folder, name) : nullptr;
}

} // namespace devices
