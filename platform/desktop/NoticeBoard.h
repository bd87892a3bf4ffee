#pragma once

#include "platform/desktop/Desktop.h"

#include <QHash>

namespace desktop {

/// Talks to the desktop's notification service, and remembers what a click on each notice should do. Main thread.
class NoticeBoard : public QObject {
    Q_OBJECT
public:
    static NoticeBoard& shared();

    void show(const Notice& notice);

private slots:
    void invoked(uint id);
    void closed(uint id);

private:
    NoticeBoard();

    QHash<uint, std::function<void()>> m_actions;
};

} // namespace desktop
