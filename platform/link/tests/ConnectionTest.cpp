/*
 * Exercises links against a real echo service in a process of its own: calls both ways, errors,
 * and what happens when either side dies. Each `Client` counts its interruptions and
 * invalidations. These arrive on the link's queue, so the tests wait for a count that should rise
 * instead of reading it at once.
 */
#include "platform/link/Connection.h"

#include "platform/Process.h"
#include "platform/link/tests/EchoProtocol.h"
#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace support;

namespace {

// The callbacks capture `this`, so a client must stay where it was made. `link` comes last to be
// destroyed first: its destructor waits for a running handler, while the counters still exist.
struct Client {
    std::atomic_int interruptions = 0;
    std::atomic_int invalidations = 0;
    ipc::ConnectionPtr link;

    explicit Client(const QString& service = Echo::kServiceName)
    {
        ipc::Endpoint endpoint{.onInterruption = [this] { ++interruptions; },
                               .onInvalidation = [this] { ++invalidations; }};
        endpoint.exports.on(EchoClient::doubled, [](int number) { return 2 * number; });
        link = ipc::Connection::toService(service, endpoint);
    }
};

} // namespace

TEST(Connection, CarriesCallsAndAnswersBothWays)
{
    Client client;
    // Five million bytes are more than a socket usually buffers, so this message has to be put
    // together from several reads.
    const QVariantMap value{{"date", 20240305140709251LL}, {"large", QByteArray(5'000'000, 'x')}};
    EXPECT_TRUE(*client.link->call(Echo::echo, {value}) == value);
    // The 42 is the client's own `doubled` applied to 21, answered while this thread is blocked in
    // `call`.
    EXPECT_EQ(*client.link->call(Echo::askBack, {21}), 42);

    const Result<> failed = await([&](auto done) { client.link->request(Echo::fail, {7}, done); });
    EXPECT_TRUE(failed.error().is("Echo", 7));
    EXPECT_EQ(failed.error().details["key"], 1);
    // Only the client exports `doubled`, so the service has no handler for it.
    EXPECT_EQ(errorCode(client.link->call(EchoClient::doubled, {1})), ipc::UnknownMessage);
    EXPECT_EQ(errorCode(client.link->call(Echo::neverAnswer, {}, 10ms)), ipc::TimedOut);
}

TEST(Connection, AKilledServiceInterruptsAndComesBackOnTheNextCall)
{
    Client client;
    const int first = *client.link->call(Echo::processID);
    const Result<> unanswered = await([&](auto done) {
        // The kill may come before or after the message is delivered; the completion must get the
        // same error either way.
        client.link->request(Echo::neverAnswer, {}, done);
        ::kill(first, SIGKILL);
    });
    EXPECT_EQ(errorCode(unanswered), ipc::Interrupted);
    EXPECT_TRUE(waitUntil([&] { return client.interruptions == 1; }));
    EXPECT_NE(*client.link->call(Echo::processID), first);
    EXPECT_EQ(client.invalidations, 0);
}

TEST(Connection, ClientsShareOneServiceWhichEndsWithTheLast)
{
    Client first, second;
    const int service = *first.link->call(Echo::processID);
    EXPECT_EQ(*second.link->call(Echo::processID), service);

    first.link->invalidate();
    EXPECT_EQ(errorCode(first.link->call(Echo::processID)), ipc::Invalidated);
    EXPECT_TRUE(waitUntil([&] { return first.invalidations == 1; }));
    EXPECT_EQ(*second.link->call(Echo::processID), service);
    // Destroying the connection closes it too, and this was the last client.
    second.link.reset();
    EXPECT_TRUE(waitUntil([&] { return !processes::isRunning(service); }));

    // Each of these may meet the one before on its way out.
    for (int round = 0; round < 10; ++round)
        EXPECT_OK(Client().link->call(Echo::processID));
}

TEST(Connection, AMissingServiceInvalidates)
{
    Client client("com.ondrix.NoSuchService");
    EXPECT_EQ(errorCode(client.link->call(Echo::processID)), ipc::Invalidated);
    EXPECT_TRUE(waitUntil([&] { return client.invalidations == 1; }));
    EXPECT_EQ(client.interruptions, 0);
}

TEST(Connection, AKilledClientLeavesNoOrphan)
{
    const QString report = scratchPath("service-id");
    // The child dies without running destructors, so only the closing of its socket can tell the
    // service. It shares no memory with the test, and passes the service's process ID through a
    // file.
    if (::fork() == 0) {
        Client doomed;
        makeFile("service-id", QByteArray::number(*doomed.link->call(Echo::processID)));
        ::raise(SIGKILL);
    }
    ::wait(nullptr);
    const int service = contentOf(report).toInt();
    ASSERT_GT(service, 0);
    EXPECT_TRUE(waitUntil([&] { return !processes::isRunning(service); }));
}
