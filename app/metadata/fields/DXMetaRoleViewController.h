#pragma once

#include "app/metadata/fields/DXMetaFieldViewController.h"
#include "app/metadata/model/DXRoleManager.h"

class QMenu;
class QPushButton;

/// The video and the audio role on one button. Only the kind that the user changed is reported.
class DXMetaRoleViewController : public DXMetaFieldViewController {
public:
    explicit DXMetaRoleViewController(const DXMetaProperty& property);

private:
    /// A kind is missing while the assets differ in it.
    using Assignments = QMap<RoleItemType, QString>;

    void showValue() override;
    QVariantMap changes() const override;
    void reloadPopupMenu();
    QAction* addChoice(RoleItemType type, const QString& assignment, const QString& title);
    void updateRolePopupButtonTitle();
    void rolesMetaUpdated(const QVariantMap& roles);

    QPushButton* m_button;
    QMenu* m_menu;
    Assignments m_original;
    Assignments m_chosen;
};
