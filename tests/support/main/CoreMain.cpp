/*
 * Hands testMain a maker of an application without windows.
 */
#include "tests/support/TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return support::testMain(argc, argv, [&] { return std::make_unique<QCoreApplication>(argc, argv); });
}
