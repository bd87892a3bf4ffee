#pragma once

#include "platform/Dispatch.h"
#include "platform/Result.h"

namespace files {

/// Whether two items hold the same bytes: two files, or two folder trees with the same names, the same kinds, the same
/// link texts and the same bytes in each file. The first item's link is followed, as a copy follows it; links inside
/// folders are compared as links. Fails when either can't be read, and when `cancel` is set.
Result<bool> haveSameContent(const QString& first, const QString& second, const CancelToken& cancel = {});

} // namespace files
