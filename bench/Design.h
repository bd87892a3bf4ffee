#pragma once

#include "bench/Catalog.h"

/// The limit of the product's design, a second floor of the catalog's page rows beside the floor in one process: the
/// same work through the same processes and hops, done the cheapest way. A client, a bare HTTP server over loopback
/// (libmicrohttpd, a thread for each connection) and a store process one loopback round trip behind it, which reads
/// the kept count and the kept JSON bodies from SQLite by the same index as the floor in one process, on one
/// connection that writes and reads; the server joins them into the reply, which the client reads into values with a
/// fast JSON reader (simdjson) and visits every value of. Each process is the program `bench-hops`.
namespace bench {

class DesignHops {
public:
    /// Starts the store on a copy of the floors' table of `count` assets, and the HTTP server in front of it.
    static Result<std::unique_ptr<DesignHops>> start(int count = kAssetCount);
    ~DesignHops();
    DesignHops(const DesignHops&) = delete;
    DesignHops& operator=(const DesignHops&) = delete;

    /// A search of the store: `page` (the newest), `rated` (the highest rated), or `text` with a word. Each is
    /// answered with its count and its first `limit`, which have to be `total` and as many as there are.
    struct Search {
        QString kind;
        int total = 0;
        int limit = 100;
        QString word = {};
    };

    /// The search over HTTP, up to the values read and visited, each run after a write through the same hops.
    Timed overHTTP(const Search& search) const;

    /// The store's hop alone, up to the JSON of the page, each run after a write.
    Timed ofStore(const Search& search) const;

private:
    struct State;
    explicit DesignHops(std::unique_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace bench
