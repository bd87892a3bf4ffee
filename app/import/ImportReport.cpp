/*
 * Turns the counts and file lists of a finished import into sentences and shows them. reportImport
 * posts a notice first, then an alert unless the user has switched it off, and last offers the
 * list of problem files. That offer is made on both paths, so switching the alert off doesn't hide
 * failures.
 */
#include "app/import/ImportReport.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXNotiManager.h"
#include "app/Utils/Preferences.h"
#include "app/import/sheets/DXImportErrorPanel.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Figures.h"
#include "platform/Texts.h"
#include "service-links/red-clip/DXR3DClip.h"

namespace {

// Builds one sentence for each kind of result that occurred: 3 imported, 0 unreadable, 2 failed
// and 1 skipped give three sentences joined by spaces. The project is dereferenced here only if
// something was imported.
QString messageFor(const ImportOutcome& outcome)
{
    QStringList parts;
    if (outcome.importSuccessCount > 0)
        parts << successMessage(outcome.importSuccessCount, *outcome.project);
    if (const QString unreadable = unreadableMessage(outcome.unreadableFiles); !unreadable.isEmpty())
        parts << unreadable;
    if (const qsizetype failed = outcome.failedFiles.size(); failed > 0)
        parts << (failed == 1 ? LocalizedString("import.report.fail")
                              : LocalizedString("import.reports.fail", decimalString(failed)));
    if (outcome.skippedCount > 0)
        parts << skippedMessage(outcome.skippedCount, false);
    return parts.join(u' ');
}

} // namespace

QString unreadableMessage(const QList<DXFailedAssetInfo>& unreadable)
{
    // No RED decoder is included: such a clip is not damaged, only unreadable here.
    const qsizetype red = std::ranges::count_if(unreadable, [](const DXFailedAssetInfo& info) {
        // Either sign is enough: the flag on the asset or the path of the clip.
        return info.asset.isREDFile || DXR3DClip::isClipPath(info.asset.path);
    });
    // Of 5 unreadable files with 1 RED clip among them, 4 are reported in the plural text and the
    // clip in the singular one.
    const qsizetype other = unreadable.size() - red;
    QStringList parts;
    if (other > 0)
        parts << (other == 1 ? LocalizedString("import.report.unreadable")
                             : LocalizedString("import.reports.unreadable", decimalString(other)));
    if (red > 0)
        parts << (red == 1 ? LocalizedString("import.report.red")
                           : LocalizedString("import.reports.red", decimalString(red)));
    return parts.join(u' ');
}

QString successMessage(qint64 count, const client::DXProject& target)
{
    const QString kind = target.isGroup() ? "Group" : "Project";
    return count == 1 ? LocalizedString("import.report.success", kind, target.name())
                      : LocalizedString("import.reports.success", decimalString(count), kind, target.name());
}

void reportImport(const ImportOutcome& outcome)
{
    const QString message = messageFor(outcome);
    // Only the notice without failures carries the project's id, so such an outcome needs a
    // project even if its success count is 0.
    if (outcome.failedFiles.isEmpty())
        DXNotiManager::showNotificationForImportWithTitle(LocalizedString("import.completed"), message,
                                                          {.projectID = outcome.project->id()});
    else
        DXNotiManager::showNotificationWithTitle(LocalizedString("import.failed"), message);

    // The files whose media can't be read were imported, but the user has to hear which they are.
    const QList<DXFailedAssetInfo> reported = outcome.failedFiles + outcome.unreadableFiles;
    if (preferences::doNotShowImportCompleted())
        return showErrorReportWithFailedItems(reported);
    const Alert alert{.title = LocalizedString(outcome.failedFiles.isEmpty() ? "import.completed" : "import.failed"),
                      .message = message,
                      .okTitle = LocalizedString("button.ok"),
                      .checkBoxTitle = LocalizedString("import.message.report.donotshow")};
    // The list is captured by value, since the outcome is only a reference and the answer may come
    // after this function has returned. The state of the check box is stored before the failures
    // are offered.
    DXAlertBox::show(alert, nullptr, [failures = reported](AlertAnswer answer) {
        preferences::doNotShowImportCompleted.set(answer.checked);
        showErrorReportWithFailedItems(failures);
    });
}

void showErrorReportWithFailedItems(const QList<DXFailedAssetInfo>& failures)
{
    // reportImport passes its list on without looking at it, so an import without problems ends
    // here and asks nothing.
    if (failures.isEmpty())
        return;
    DXAlertBox::confirm(
        LocalizedString("import.error.want.show.failed.message"), appWindow(),
        [failures] { (new DXImportErrorPanel(failures))->begin(appWindow()); }, AlertButton::Cancel);
}
