/*
 * Runs a device import in the background while a sheet shows its progress, then turns the outcome
 * into a notification and, where files went wrong, an alert that leads to an error report. The
 * constructor starts the work at once, and its completion comes back to showResult unless the job
 * was cancelled. The sheet, the running work and the completion each hold the job, and its cancel
 * token ties them together: it stops the work and also tells the completion to keep off the sheet.
 */
#include "app/import/devices/DXImportCameraPanel.h"

#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXNotiManager.h"
#include "app/Utils/Notifications.h"
#include "app/import/ImportReport.h"
#include "app/import/model/MergedProgress.h"
#include "app/import/views/TransferView.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

namespace {
constexpr int kContentWidth = 480;
}

DXImportCameraPanel::DXImportCameraPanel(DeviceImport job)
    : Sheet(LocalizedString("import.device.importing", job.device->name())), m_job(std::move(job))
{
    auto* view = new TransferView;
    body()->addWidget(view);
    addCancelButton();
    setContentWidth(kContentWidth);

    // A cancelled token also means that the sheet has been closed or has shown its result, as both
    // go through reject. A device pulled out after that raises no alert.
    NOTI_IOS_DEVICE_DID_REMOVE.observe(this, [this](const SidebarDevicePtr& device, int) {
        if (device->UUIDString != m_job.device->id() || m_job.cancel.isCancelled())
            return;
        reject();
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("ios.import.device.removed", device->name));
    });

    const MergedProgress<TransferStatus> report(view, std::bind_front(&TransferView::display, view));
    // The completion keeps its own copy of the job, because it may run after the sheet and m_job
    // are destroyed.
    dispatch::run(nullptr, std::bind_front(&DeviceImport::run, m_job, report),
                  [this, job = m_job](const Result<DeviceImport::Outcome>& outcome) {
                      if (!job.cancel.isCancelled()) // Else the sheet may be gone.
                          showResult(outcome);
                      // Posted after a cancel or an error as well, since files stored before a
                      // cancel are already in the project.
                      NOTI_PROJECT_ADDED.post(job.project);
                      NOTI_IMPORT_COMPLETED.post(job.project->id());
                  });
}

void DXImportCameraPanel::reject()
{
    m_job.cancel.cancel();
    Sheet::reject();
}

void DXImportCameraPanel::showResult(const Result<DeviceImport::Outcome>& outcome)
{
    reject();
    if (!outcome)
        return DXAlertBox::showError(LocalizedString("ios.import.cant.create.folder"), outcome.error());

    const QString title = LocalizedString("ios.import.completed");
    // Unreadable files were imported, yet they belong in the report, so one of them is enough to
    // leave the plain success path below.
    const QList<DXFailedAssetInfo> failures = outcome->failures + outcome->unreadable;
    const QString success = successMessage(outcome->importedCount, *m_job.project);
    if (failures.isEmpty())
        return DXNotiManager::showNotificationForImportWithTitle(title, success, {.projectID = m_job.project->id()});
    QStringList parts;
    if (const QString unreadable = unreadableMessage(outcome->unreadable); !unreadable.isEmpty())
        parts << success << unreadable;
    if (const qsizetype failed = outcome->failures.size(); failed > 0)
        parts << (failed == 1 ? LocalizedString("import.reports.failed.one")
                              : LocalizedString("import.reports.failed.multi", decimalString(failed)));
    const QString message = parts.join(u' ');
    DXNotiManager::showNotificationWithTitle(title, message);
    DXAlertBox::showOKAlertBoxWithMessage(message, nullptr, [failures] { showErrorReportWithFailedItems(failures); });
}
