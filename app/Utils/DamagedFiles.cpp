/*
 * Tells the user about registry files that were set aside as damaged since the watch began.
 * Reports come from a callback and from searches of the folders that lookFor lists; both end in
 * tell, which remembers the paths so that each is mentioned once.
 */
#include "app/Utils/DamagedFiles.h"

#include "app/Utils/DXAlertBox.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/DateNumber.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Guarded.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace damagedfiles {
namespace {

struct Watch {
    std::once_flag started;
    // Set once, inside the call_once, before the callback is registered.
    qint64 since = 0;
    Guarded<QSet<QString>> told;
};

Watch& shared()
{
    static Watch watch;
    return watch;
}

/// The folders that hold registry files: the container's, and a package's.
QStringList registryFolders(const QString& packageFolder)
{
    const QString preferences = client::DXCorvixUtil::preferenceFolder();
    QStringList folders{preferences, paths::join(preferences, "Workflow"), paths::join(preferences, "workflow")};
    if (!packageFolder.isEmpty()) {
        folders << packageFolder;
        for (const char* inside : {"Project", "LiveFolder", "FCPXLibrary", "Workflow"})
            folders << paths::join(packageFolder, inside);
    }
    return folders;
}

/// The date in a name that `files::setAside` gave; 0 for another name.
qint64 setAsideDate(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\.damaged-(\d+))"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QStringList setAsideSince(qint64 since, const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        for (const QString& name : files::list(folder).valueOr({})) {
            // Other names give 0, so this relies on a start date above 0; with 0, each file in the
            // folder would match.
            if (setAsideDate(name) >= since)
                found << paths::join(folder, name);
        }
    }
    return found;
}

/// One alert for all those not told of yet.
void tell(const QStringList& keptPaths)
{
    QStringList lines;
    // The set is held only while the lines are gathered, and the alert is shown after it is
    // released.
    shared().told.with([&](QSet<QString>& told) {
        for (const QString& kept : keptPaths) {
            if (told.contains(kept))
                continue;
            told.insert(kept);
            const QString name = paths::fileName(kept);
            // The name is cut at the last marker: "a.plist.damaged-12" is shown as "a.plist",
            // followed by the full path of the kept file.
            lines << LocalizedString("app.damaged.file", name.left(name.lastIndexOf(".damaged-")), kept);
        }
    });
    if (!lines.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("app.damaged.files", lines.join('\n')));
}

} // namespace

void watch()
{
    std::call_once(shared().started, [] {
        shared().since = datenumber::now();
        // The report is passed to the main thread, because tell shows an alert.
        files::whenSetAside([](const QString& keptPath) { dispatch::onMain([keptPath] { tell({keptPath}); }); });
    });
}

void lookFor(const QString& packageFolder)
{
    // Must come first, since the start date is copied into the background search below. The folder
    // list is also built here, on the caller's thread.
    watch();
    dispatch::run(
        nullptr,
        [since = shared().since, folders = registryFolders(packageFolder)] { return setAsideSince(since, folders); },
        [](const QStringList& found) { tell(found); });
}

} // namespace damagedfiles
