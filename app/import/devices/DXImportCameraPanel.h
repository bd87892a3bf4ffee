#pragma once

#include "app/import/devices/DeviceImport.h"
#include "controls/Sheet.h"

/// Runs a device import and shows its progress, then reports how it went. It posts NOTI_PROJECT_ADDED once the work has
/// ended, so that the sidebar shows the target with all that arrived.
class DXImportCameraPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXImportCameraPanel(DeviceImport job);
    ~DXImportCameraPanel() override { m_job.cancel.cancel(); }

    void reject() override;

private:
    void showResult(const Result<DeviceImport::Outcome>& outcome);

    const DeviceImport m_job;
};
