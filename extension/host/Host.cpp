#include "extension/host/Host.h"

#include "app/Utils/AppProfile.h"
#include "controls/ScreenArea.h"
#include "platform/desktop/Editors.h"

#include <QShortcut>

namespace extension {

QString WindowHost::hostBundleIdentifier() const
{
    return desktop::kFinalCutProX;
}

QString WindowHost::hostVersionString() const
{
    return desktop::FCPVersion();
}

void WindowHost::showView(QWidget& view)
{
    constexpr QSize kFirstSize(760, 640);
    view.setWindowTitle(AppProfile::current().productTitle);
    // In the middle of the screen, and no larger than it.
    QRect frame({}, kFirstSize);
    if (const QRect area = screenarea::freeArea(view); !area.isEmpty()) {
        frame.setSize(kFirstSize.boundedTo(area.size()).expandedTo(view.minimumSize()));
        frame.moveCenter(area.center());
    }
    view.setGeometry(frame);
    screenarea::keepOnScreen(view);
    // The window is the whole program, which has no menu bar: closing it ends the program, and so does quitting.
    for (const char* keys : {"Ctrl+W", "Ctrl+Q"})
        new QShortcut(QKeySequence(keys), &view, &view, &QWidget::close);
    view.installEventFilter(this);
    view.show();
}

bool WindowHost::eventFilter(QObject*, QEvent* event)
{
    // Later, since whoever hears of it may delete the view.
    if (event->type() == QEvent::Close)
        QMetaObject::invokeMethod(this, &Host::viewClosed, Qt::QueuedConnection);
    return false;
}

} // namespace extension
