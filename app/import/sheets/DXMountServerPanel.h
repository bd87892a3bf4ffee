#pragma once

#include "controls/Sheet.h"

class QButtonGroup;
class QLineEdit;

/// Asks the desktop to mount another computer's volume. It is accepted whether or not the mount then succeeds.
class DXMountServerPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXMountServerPanel(const QString& ipAddress);

    void accept() override;

private:
    QLineEdit* m_serverIPField;
    QButtonGroup* m_protocols;
};
