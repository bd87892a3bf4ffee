#pragma once

class FileDescriptor;

namespace docserver {

struct Context;

/// Answers the messages of one connection in MongoDB's wire protocol, until it ends or sends something malformed.
void serveSession(const FileDescriptor& socket, Context& context);

} // namespace docserver
