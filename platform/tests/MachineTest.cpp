#include "platform/Machine.h"
#include "tests/support/TestSupport.h"

#include <thread>

/// Each installation is a machine of its own to a catalog server, whichever thread asks and however often.
TEST(Machine, TheIdentityFollowsTheHome)
{
    const QByteArray home = qgetenv("TROVANE_HOME");
    const QString first = machine::platformUUID();
    EXPECT_EQ(machine::platformUUID(), first);
    qputenv("TROVANE_HOME", home + "/second");
    const QString second = machine::platformUUID();
    EXPECT_NE(second, first);
    std::thread([&] { EXPECT_EQ(machine::platformUUID(), second); }).join();
    qputenv("TROVANE_HOME", home);
    EXPECT_EQ(machine::platformUUID(), first);
}
