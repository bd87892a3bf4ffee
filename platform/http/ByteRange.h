#pragma once

#include <QString>

namespace http {

/// The part of a file that answers a "Range" header.
struct ByteRange {
    enum class Kind { Whole, Partial, Unsatisfiable };

    Kind kind = Kind::Whole;
    qint64 offset = 0;
    qint64 length = 0;

    /// A header that is absent, malformed or asks for several ranges gets the whole file, as HTTP allows.
    static ByteRange resolve(const QString& header, qint64 fileSize);
};

} // namespace http
