#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

class TargetChooser;

/// Asks for the project or group that a device's files go into, and makes it when it is a new one.
class DXImportSelectProjectPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXImportSelectProjectPanel(client::LibraryPtr library);

    /// Set once the sheet is accepted.
    const client::ProjectPtr& selectedProject() const { return m_selectedProject; }

    void accept() override;

private:
    const client::LibraryPtr m_library;
    client::ProjectPtr m_selectedProject;
    TargetChooser* m_target;
};
