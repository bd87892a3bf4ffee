#include "platform/devices/Device.h"

#include "platform/Paths.h"

namespace devices {

bool Device::isHousekeeping(const QString& name)
{
    // Named by what to leave out: footage in a format that we don't know must still be offered.
    static const QStringList extensions{"bdm", "bin", "bnp", "cpi", "ctg", "dat", "db", "ind",
                                        "inp", "int", "mpl", "tdt", "thm", "tid", "xml"};
    return name.startsWith(u'.') || name == u"THMBNL" ||
           extensions.contains(paths::extension(name), Qt::CaseInsensitive);
}

} // namespace devices
