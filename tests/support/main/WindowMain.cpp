#include "tests/support/TestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Set TROVANE_TEST_PLATFORM=xcb to watch a test on a real display.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("TROVANE_TEST_PLATFORM", "offscreen").toUtf8());
    return support::testMain(argc, argv, [&] { return std::make_unique<QApplication>(argc, argv); });
}
