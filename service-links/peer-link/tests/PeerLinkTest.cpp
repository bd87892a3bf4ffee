/*
 * Tests client and server together over local TCP connections. Two tests need a discovery daemon;
 * the third starts none and shows that a stream can be opened by a known address and port alone.
 * Discovery news comes from other threads and socket news through the event loop, so the tests
 * wait for a state instead of reading it at once.
 */
#include "service-links/peer-link/DXBonjourClient.h"
#include "service-links/peer-link/DXBonjourServer.h"
#include "tests/discovery/TestDiscovery.h"

using support::waitUntil;

namespace {

QList<int> resolvedPorts(const DXBonjourClient& client)
{
    QList<int> ports;
    // A service not yet resolved counts as port 0, so a comparison with real ports fails until
    // each one is resolved.
    for (const NetService& service : client.services())
        ports.append(service.port);
    std::ranges::sort(ports);
    return ports;
}

} // namespace

TEST(PeerLink, FindsEachServiceOnceAndSeesItGo)
{
    support::TestDiscovery network;
    SKIP_WITHOUT_DISCOVERY(network);
    DXBonjourServer first;
    DXBonjourServer namesake;
    ASSERT_TRUE(first.startWithServiceName("corvixservice"));
    // Both servers announce under the same host name, so one of them must take another name for
    // the client to list two.
    ASSERT_TRUE(namesake.startWithServiceName("corvixservice"));

    DXBonjourClient client;
    QStringList removed;
    QObject::connect(&client, &DXBonjourClient::serviceRemoved, [&](const NetService& gone) { removed << gone.name; });
    client.openWithServiceName("corvixservice");
    // In ascending order, as resolvedPorts() gives them, since either server may have got the
    // lower port.
    const QList<int> both{std::min(first.port(), namesake.port()), std::max(first.port(), namesake.port())};
    ASSERT_TRUE(waitUntil([&] { return resolvedPorts(client) == both; }));
    EXPECT_EQ(client.services().first().ipAddress(), "127.0.0.1");

    first.stop();
    ASSERT_TRUE(waitUntil([&] { return resolvedPorts(client) == QList{namesake.port()}; }));
    // There is one removal, even if the service was seen on several interfaces or protocols.
    EXPECT_EQ(removed.size(), 1);
}

TEST(PeerLink, OutlastsARestartOfTheDaemon)
{
    support::TestDiscovery network;
    SKIP_WITHOUT_DISCOVERY(network);
    DXBonjourServer server;
    ASSERT_TRUE(server.startWithServiceName("corvixservice"));
    DXBonjourClient client;
    client.openWithServiceName("corvixservice");
    const auto isFound = [&] { return resolvedPorts(client) == QList{server.port()}; };
    ASSERT_TRUE(waitUntil(isFound));

    network.stop();
    // When the daemon goes, the search gives up its sightings, so the list empties though the
    // server still listens.
    ASSERT_TRUE(waitUntil([&] { return client.services().isEmpty(); }));
    network.start();
    EXPECT_TRUE(waitUntil(isFound));
}

TEST(PeerLink, CarriesBytesBothWaysWithNoDaemon)
{
    DXBonjourServer server;
    EXPECT_FALSE(server.startWithServiceName(""));
    ASSERT_TRUE(server.startWithServiceName("corvixservice"));
    const int port = server.port();
    // The refused second start must leave the listener and its port as they were.
    EXPECT_FALSE(server.startWithServiceName("other"));
    EXPECT_EQ(server.port(), port);
    QObject::connect(&server, &DXBonjourServer::clientAccepted, [](DXBonjourConnection* connection) {
        QObject::connect(connection, &DXBonjourConnection::receiveData, connection, &DXBonjourConnection::writeData);
    });

    DXBonjourClient client;
    client.openWithServiceName("corvixservice");
    // These are 50000 bytes, so the client gets at least 25 pieces: 24 of 2048 make only 49152.
    const QByteArray sent = QByteArray("0123456789").repeated(5000);
    QByteArray echoed;
    int disconnections = 0;
    QObject::connect(&client, &DXBonjourClient::connected, [&] { EXPECT_TRUE(client.writeData(sent)); });
    QObject::connect(&client, &DXBonjourClient::disconnected, [&] { ++disconnections; });
    QObject::connect(&client, &DXBonjourClient::dataReceived, [&](const QByteArray& data) {
        EXPECT_LE(data.size(), 2048);
        echoed += data;
    });
    EXPECT_FALSE(client.writeData("too early"));
    client.connectService({.port = port, .addresses = {"127.0.0.1"}});
    ASSERT_TRUE(waitUntil([&] { return echoed == sent; }));

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return disconnections > 0; }));
    support::settle();
    // A socket can report both an error and a disconnection when the peer closes; together they
    // must count as one.
    EXPECT_EQ(disconnections, 1);
    EXPECT_TRUE(server.connections().isEmpty());
    EXPECT_TRUE(client.services().isEmpty());
}
