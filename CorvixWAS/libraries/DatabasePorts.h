#pragma once

namespace server {

/// Finds a free port for a database server and keeps other installations on this computer from choosing it, from
/// before the server listens until well after it has gone. 0 when the range is used up. Any thread.
int reserveDatabasePort();

} // namespace server
