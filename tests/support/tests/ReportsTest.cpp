#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TROVANE_CHECKS_LEAKS 1
#endif
#endif

#ifdef TROVANE_CHECKS_LEAKS
namespace {

/// Allocates and forgets, in a frame of its own that is gone by the time the leak checker looks.
[[gnu::noinline]] void leak()
{
    auto* lost = new std::vector<int>(1000);
    asm volatile("" : : "r"(lost) : "memory");
}

} // namespace
#endif

// As a service would: a child leaks, writes its report and still ends well, and its parent never looks.
TEST(SanitizerReports, OfAnotherProcessFailTheTestThatStartedIt)
{
#ifndef TROVANE_CHECKS_LEAKS
    GTEST_SKIP() << "Only a build with the leak checker finds leaks";
#else
    constexpr const char* kLeakInAChild = "TROVANE_TEST_LEAK_IN_A_CHILD";
    if (qEnvironmentVariableIsSet(kLeakInAChild)) {
        const pid_t child = ::fork();
        if (child == 0) {
            leak();
            __lsan_do_recoverable_leak_check();
            ::_exit(EXIT_SUCCESS);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(status, 0);
        return;
    }
    const auto run = Process::run({.program = QCoreApplication::applicationFilePath(),
                                   .arguments = {"--gtest_filter=SanitizerReports.*"},
                                   .environment = {{kLeakInAChild, "1"}}});
    ASSERT_OK(run);
    EXPECT_NE(run->exitStatus, 0);
    EXPECT_TRUE(run->errorOutput.contains("ERROR: LeakSanitizer")) << run->errorOutput.toStdString();
    EXPECT_TRUE(run->output.contains("[       OK ] SanitizerReports")) << run->output.toStdString();
#endif
}
