#pragma once

#include <QString>

/// Facts about this computer. Each `TROVANE_HOME` counts as a computer of its own.
namespace machine {

/// A stable UUID text that tells this computer from others.
QString platformUUID();

/// A short stable text of capitals and digits.
QString serialNumber();

QString hostName();
QString userName();

/// The IPv4 address by which other computers reach this one; empty when it has no network.
QString primaryAddress();

/// Whether the numeric address is 127.x.x.x or ::1, in any of their spellings.
bool isLoopbackAddress(const QString& address);

/// Whether the numeric address belongs to one of this computer's interfaces.
bool isOwnAddress(const QString& address);

/// A TCP port that is free now; -1 when there is none.
int freePort();

/// Whether a server could listen on the TCP port now.
bool isPortFree(int port);

} // namespace machine
