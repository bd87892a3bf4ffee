#pragma once

#include <functional>
#include <memory>

class QCoreApplication;

namespace support {

/// The `main` of a test program. The tests run in a child with a fresh `TROVANE_HOME`; however that child ends, this
/// process then waits for the services it left behind and removes the folder.
int testMain(int& argc, char** argv, const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication);

} // namespace support
