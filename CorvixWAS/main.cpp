#include "CorvixWAS/control/DXCorvixWebApplicationServer.h"
#include "platform/Memory.h"
#include "service-links/request/Vocabulary.h"

int main(int argc, char** argv)
{
    // Each request needs a few hundred kilobytes for a moment: the database's reply and the page written from it.
    memory::keepFreedBlocks();
    ipc::Service::run(argc, argv, kDXCorvixServiceName, server::DXCorvixWebApplicationServer::sharedInstance);
}
