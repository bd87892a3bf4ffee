#pragma once

#include <QString>

/// A fresh UUID: upper case, with hyphens, without braces.
QString newUUID();

/// The MD5 digest of the text's UTF-8 bytes up to the first zero byte, as 32 upper-case hexadecimal digits.
QString MD5String(const QString& text);

/// A value that marks a new state of a file: the MD5 text of a fresh UUID.
QString newChangeHash();
