#include "extension/host/Host.h"

#include "app/Utils/AppProfile.h"
#include "platform/desktop/Editors.h"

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
    view.resize(kFirstSize);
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
