#pragma once

#include <QString>

namespace client {

/// The dated folders, inside a package, that take the files of one import. All are absolute paths.
struct DXAssetFolder {
    QString masterFolder;
    QString thumbnailFolder;
    QString previewFolder;
    QString catalogFolder; ///< Not made until something is put there.
};

} // namespace client
