#pragma once

#include "platform/Clock.h"
#include "platform/Result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>

// Failures show Qt's values as text.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QVariant& value, std::ostream* out);

/// What every test may lean on. Each test runs in a process of its own, with the application object made and a fresh
/// `TROVANE_HOME` that is removed afterwards.
namespace support {

/// A path in this test's scratch folder. The folders above it are made.
QString scratchPath(const QString& relativePath);

/// Makes a folder or a file in the scratch folder, and gives its path.
QString makeFolder(const QString& relativePath);
QString makeFile(const QString& relativePath, const QByteArray& content = "content");

/// The bytes of a file; fails the test when it can't be read.
QByteArray contentOf(const QString& path);

/// A path in the source tree, and one in `build/` for what tests leave behind (pictures, exports).
QString sourcePath(const QString& relativePath);
QString outputPath(const QString& relativePath);

/// Runs the main loop until the condition holds; false when the time ran out.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s);

/// Runs the main loop until background work and what it posted back have ended.
void settle();

/// A port whose two successors are free too, reserved against other tests that run at the same time.
int reservePort();

/// Runs a program that must succeed, and gives its output.
QByteArray run(const QString& program, const QStringList& arguments);

/// A process of this name that runs in this test's home, and so was started by it; 0 while there is none.
int ownProcess(const QString& program);

/// Whether the process (this one for 0) has loaded the shared library of that file name, such as "libcurl.so.4".
bool hasLoaded(const QString& fileName, int process = 0);

/// The ids of the processes that run in this test's home.
QList<int> homeProcesses();

/// The processes of this test's home that this process has not started, or that outlived the program that started
/// them: what a program left behind when it ended. Their programs' paths.
QStringList strayProcesses();

/// Calls `start` with a completion and runs the main loop until that is called, from any thread:
/// `await<int>([&](auto done) { count(this, done); })`.
template <typename T = void, typename Start>
Result<T> await(Start start, std::chrono::milliseconds limit = 60s)
{
    struct Slot {
        std::mutex mutex;
        std::optional<Result<T>> result;
    };
    const auto slot = std::make_shared<Slot>();
    start(Completion<T>([slot](Result<T> result) {
        const std::scoped_lock lock(slot->mutex);
        slot->result = std::move(result);
    }));
    const auto arrived = [&] {
        const std::scoped_lock lock(slot->mutex);
        return slot->result.has_value();
    };
    if (!waitUntil(arrived, limit))
        return Error{"Test", 0, "The completion was never called"};
    return *slot->result;
}

template <typename T>
testing::AssertionResult succeeded(const Result<T>& result)
{
    if (result)
        return testing::AssertionSuccess();
    const Error& error = result.error();
    return testing::AssertionFailure() << qPrintable(error.domain) << " " << error.code << ": "
                                       << qPrintable(error.description);
}

/// The code of a failed result, and 0 for one that succeeded.
template <typename T>
int errorCode(const Result<T>& result)
{
    return result ? 0 : result.error().code;
}

} // namespace support

#define ASSERT_OK(result) ASSERT_TRUE(support::succeeded(result))
#define EXPECT_OK(result) EXPECT_TRUE(support::succeeded(result))
