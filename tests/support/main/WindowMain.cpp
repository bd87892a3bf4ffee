#include "tests/support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

/// The size of the one screen of the tests' windows, in the units that windows are laid out in: the screen of an
/// ordinary desktop, or TROVANE_TEST_SCREEN, such as "1280x720".
QSize screenSize()
{
    const QRegularExpressionMatch size =
        QRegularExpression("^(\\d+)x(\\d+)$").match(qEnvironmentVariable("TROVANE_TEST_SCREEN"));
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize(1920, 1080);
}

/// Gives the window system of no display a screen of that size, written to a file in the test's own folder.
QByteArray offscreenPlatform()
{
    // The screen has as many pixels as QT_SCALE_FACTOR asks for, so that windows have the same room at any scale.
    bool isScaled = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isScaled);
    const QSize pixels = screenSize() * (isScaled && scale > 0 ? scale : 1.0);
    const QJsonObject screen{{"name", "Screen"},
                             {"x", 0},
                             {"y", 0},
                             {"width", pixels.width()},
                             {"height", pixels.height()},
                             {"logicalDpi", 96},
                             {"logicalBaseDpi", 96},
                             {"dpr", 1}};
    const QString path = qEnvironmentVariable("TROVANE_TEST_ROOT") + "/screen.json";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson()) < 0)
        return "offscreen";
    return "offscreen:configfile=" + path.toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    return support::testMain(argc, argv, [&] {
        // Set TROVANE_TEST_PLATFORM=xcb to watch a test on a real display.
        const QString platform = qEnvironmentVariable("TROVANE_TEST_PLATFORM", "offscreen");
        qputenv("QT_QPA_PLATFORM", platform == "offscreen" ? offscreenPlatform() : platform.toUtf8());
        return std::make_unique<QApplication>(argc, argv);
    });
}
