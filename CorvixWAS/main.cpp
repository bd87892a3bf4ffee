#include "CorvixWAS/control/DXCorvixWebApplicationServer.h"
#include "service-links/request/Vocabulary.h"

#include <malloc.h>

namespace {

/// Each request needs a few hundred kilobytes for a moment: the database's reply and the page written from it. Left
/// to itself, the connection thread's heap gives them back to the system after every request and faults them in
/// again for the next, which took a fifth of the server's time for a page of 100 assets.
void keepFreedMemory()
{
    constexpr int kKeptBytes = 8 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kKeptBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

} // namespace

int main(int argc, char** argv)
{
    keepFreedMemory();
    ipc::Service::run(argc, argv, kDXCorvixServiceName, server::DXCorvixWebApplicationServer::sharedInstance);
}
