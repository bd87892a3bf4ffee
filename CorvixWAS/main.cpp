#include "CorvixWAS/control/DXCorvixWebApplicationServer.h"
#include "service-links/request/Vocabulary.h"

int main(int argc, char** argv)
{
    ipc::Service::run(argc, argv, kDXCorvixServiceName, server::DXCorvixWebApplicationServer::sharedInstance);
}
