#pragma once

#include "platform/Result.h"

#include <QString>

/// Who sent a file over the network, kept in an attribute of the file itself so that it goes when the file goes. It
/// tells who put the file at this place: copies never carry it, and a link has none.
namespace files {

/// The attribute's name, which copies leave out.
inline constexpr char kSenderAttribute[] = "user.trovane.sender";

/// Marks an open file as sent by this account. Fails where the file system keeps no attributes.
Result<> setSender(int descriptor, const QString& accountID);

/// The account that sent the item at the path, a link not followed; empty when nobody is known to have.
QString senderOf(const QString& path);

} // namespace files
