#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"

#include <future>

namespace client {

/// Reads the media facts and drafts the thumbnails of a batch's coming files on several cores, while the batch's own
/// thread goes on with the items before them. Each file is read once, by the same steps as an item that reads its own.
///
/// Its threads are its own, and yield to the rest of the machine: the batch's thread, the catalog that stores the
/// records and the window that shows them each wait on their work, where reading ahead only has to keep ahead. Files
/// that are needed later yield further still, so that reading them takes next to nothing from the files and records
/// that the user waits for first, such as a batch's first screen of thumbnails.
///
/// Only the batch's thread calls it. A draft that is never taken is removed with the object.
class MediaAhead {
public:
    /// Drafts go into `thumbnailFolder`, which must exist and lie on the file system of the thumbnails.
    explicit MediaAhead(QString thumbnailFolder, int width = defaultWidth());
    ~MediaAhead();
    Q_DISABLE_COPY_MOVE(MediaAhead)

    /// As many files as are read at a time: the cores, leaving one for the batch's thread.
    static int defaultWidth();

    /// For files whose dated folders are not known yet: it drafts in the package's thumbnail folder. Null when there
    /// is none.
    static std::unique_ptr<MediaAhead> forPackage(const QString& packageFolder);

    /// How many files may be read ahead of the one that the batch is working on.
    int depth() const { return 2 * m_width; }

    /// How soon a file's record is wanted.
    enum class Need {
        Soon,  ///< The user waits for it, as for the first screen of a batch.
        Later, ///< Only reading ahead: it yields to every other thread of the program, and to the files needed soon.
    };

    /// Starts reading a file, unless it was already asked for. A thread's priority can be lowered but not raised again,
    /// so a reader that has read a file needed later reads every file after it at that priority: ask for the files
    /// needed soon first.
    void prepare(const QString& path, AssetType type, Need need = Need::Soon);

    /// While held, only a third of the readers read files needed later, so that the window, its thumbnail loaders, the
    /// batch's thread and the catalog keep cores of their own while a first screen is stored, searched and painted: a
    /// reader preempted while it holds one of the allocator's locks holds up every thread that waits for that lock.
    /// Nothing is held at first.
    void holdLater(bool isHeld);

    /// What was read of a file.
    struct Read {
        AssetPtr facts; ///< A record that holds only what `importrecord::addMediaFacts` found.
        /// Empty when the file gave no thumbnail. Its bytes are not flushed yet: whoever names it flushes it first.
        QString thumbnailDraft;
    };

    /// Whether what was read of a file can be taken without waiting: false for one that was never asked for.
    bool isRead(const QString& path) const;

    /// Whether a file that was asked for, and not yet taken, is still being read.
    bool isReading(const QString& path) const;

    /// Waits for what was read of a file, which it then hands over with its draft; nothing when it was never asked
    /// for, or already taken.
    std::optional<Read> take(const QString& path);

private:
    const QString m_thumbnailFolder;
    const int m_width;
    QHash<QString, std::shared_future<Read>> m_reads;
    struct Readers;
    std::unique_ptr<Readers> m_readers; ///< Last, so that they stop before what their tasks fill in goes.
};

} // namespace client
