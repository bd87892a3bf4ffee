/*
 * Starts a server on a scratch folder and a reserved port before each test, with a client for it.
 * A test may call start() again to replace the server on the same two.
 */
#pragma once

#include "document-server/harness/RunningServer.h"
#include "tests/support/TestSupport.h"

/// A test with a real server of its own.
class DocumentServer : public testing::Test {
protected:
    void SetUp() override { start(); }

    void start(const QStringList& furtherArguments = {})
    {
        auto started = docserver::RunningServer::start(folder, port, furtherArguments);
        ASSERT_OK(started);
        server = std::move(*started);
    }

    const QString folder = support::makeFolder("database");
    // Must stay declared before the client, which is built from it.
    const int port = support::reservePort();
    std::optional<docserver::RunningServer> server;
    const mongo::Client client{port};
    const mongo::Collection assets = client.collection("corvix.assets");
};
