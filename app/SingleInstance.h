#pragma once

#include <QLockFile>
#include <QObject>

/// Keeps an installation to one running application, to which later ones hand their files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance();

    /// False when another process is the application already.
    bool claim();

    /// Asks that one to come forward and open the files, and says whether it heard.
    static bool handOver(const QStringList& paths);

signals:
    void asked(const QStringList& paths);

private:
    QLockFile m_lock;
};
