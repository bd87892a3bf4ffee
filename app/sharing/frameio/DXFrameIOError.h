/*
 * Makes the errors of the Frame.io code from a few negative codes, each paired with a fixed
 * English description, under one common domain.
 */
#pragma once

#include "platform/Error.h"

namespace sharing {

/// The errors of the Frame.io features.
struct DXFrameIOError {
    static inline const QString kDomain = QStringLiteral("frame.io.error");

    enum Code { NotSigned = -1, InvalidParameter = -2, FileNotFound = -3, DatabaseNotFound = -4 };

    static Error errorWithCode(Code code)
    {
        // Built once, on first use. A code that is added to the enum without an entry here is
        // described as "Unknown error."
        static const QMap<Code, QString> descriptions{{NotSigned, "Account is not signed."},
                                                      {InvalidParameter, "Parameter is not valid."},
                                                      {FileNotFound, "File not found."},
                                                      {DatabaseNotFound, "Database not found."}};
        return {kDomain, code, descriptions.value(code, "Unknown error.")};
    }
};

} // namespace sharing
