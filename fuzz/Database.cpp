#include "document-server/commands/Commands.h"
#include "document-server/network/Session.h"
#include "platform/FileDescriptor.h"

#include <csignal>
#include <sys/socket.h>

using namespace docserver;

/// Sends one message to a real store. The input is the message without its length, which is always made right.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    static const QTemporaryDir folder;
    static const auto store = Store::open(folder.path());
    std::signal(SIGPIPE, SIG_IGN);

    QByteArray message(data, static_cast<qsizetype>(size));
    if (message.contains("fsync")) // The backup lock would hold every later write.
        return -1;
    const qint32_le length(static_cast<qint32>(size + sizeof length));
    message.prepend(reinterpret_cast<const char*>(&length), sizeof length);

    int ends[2];
    if (!store || ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        qFatal("The server can't be set up");
    const FileDescriptor server(ends[0]);
    {
        // Closed at once, so that no reply can fill the socket and block.
        const FileDescriptor client(ends[1]);
        ::send(ends[1], message.constData(), static_cast<size_t>(message.size()), MSG_DONTWAIT);
    }
    Context context{.store = **store, .shutDown = [] {}};
    serveSession(server, context);
    return 0;
}
