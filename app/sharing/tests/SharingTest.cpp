/*
 * Moves the test process into a network namespace while static objects are initialised, then gives
 * tests helpers to switch its default route and to wait for pages and labels. Tests are skipped
 * where that move failed.
 */
#include "app/sharing/tests/SharingTest.h"

#include <fstream>
#include <sched.h>
#include <unistd.h>

namespace {

bool enterOwnNetwork()
{
    ::unsetenv("https_proxy");
    ::unsetenv("HTTPS_PROXY");
    if (::unshare(CLONE_NEWNET) == 0)
        return true;
    // Read before `unshare`, because the new user namespace has no mapping for these ids yet.
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // The kernel lets an unprivileged process write `gid_map` only after this.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";
    return true;
}

/// Before `main`, while there is only one thread to move.
const bool hasOwnNetwork = enterOwnNetwork() && std::system("ip link set lo up") == 0;

} // namespace

void SharingTest::SetUp()
{
    if (!hasOwnNetwork)
        GTEST_SKIP() << "Network namespaces are not available";
    setOnline(true);
}

void SharingTest::setOnline(bool online)
{
    // Loopback addresses need no default route, so local servers stay reachable when offline.
    support::run("ip", {"route", online ? "add" : "del", "default", "dev", "lo"});
}

QString SharingTest::takeOpenedURL()
{
    EXPECT_TRUE(support::waitUntil([this] { return !desktopSession.launched.isEmpty(); }));
    // Empties the list, so the next call waits for a new launch.
    return std::exchange(desktopSession.launched, {}).value(0).arguments.value(0);
}

bool SharingTest::shows(const QWidget* root, const QString& text)
{
    return support::waitUntil([&] {
        return std::ranges::any_of(root->findChildren<QLabel*>(), [&](const QLabel* label) {
            return label->isVisible() && label->text().contains(text);
        });
    });
}
