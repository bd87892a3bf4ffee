#pragma once

#include <QString>

/// Tells the user of each registry file that could not be read and was set aside, by this process or by one of the
/// services. Those rename it to "<name>.damaged-<date>", so that the damaged copy is kept and a new one takes its
/// place.
namespace damagedfiles {

/// From now on, tells of each file that this process sets aside. Any thread; once is enough.
void watch();

/// Looks in the container's registry folders, and in the package when one is given, for files set aside since
/// `watch` was first called, and tells of those not yet told. Main thread.
void lookFor(const QString& packageFolder = {});

} // namespace damagedfiles
