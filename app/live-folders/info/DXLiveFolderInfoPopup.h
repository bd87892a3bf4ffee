#pragma once

#include "catalog-client/core/DXLiveFolder.h"

#include <QWidget>

class DXSlateLabel;
class Form;
class QCheckBox;
class QComboBox;

namespace livefolders {

/// What a live folder holds, the audio role that its imports get, and whether the user hears of new files in it.
class DXLiveFolderInfoPopup : public QWidget {
public:
    /// Shows it beside a row of the sidebar.
    static void popOverWithRelativeView(const client::LiveFolderPtr& liveFolder, QWidget* view, const QRect& row);

    explicit DXLiveFolderInfoPopup(client::LiveFolderPtr liveFolder);

private:
    void addFacts(Form& form);
    void addAudioRoles(Form& form);
    void addNotifications(Form& form);
    void retrieveAssetCountOfLiveFolder();
    void setupAudioRolePopupMenu();
    void audioroleAction(int index);
    void useFCPXAudioRolesAction(bool use);
    void changeRoles(const QString& question, std::function<Result<>(bool subApply)> change);
    void notificationAction();

    const client::LiveFolderPtr m_liveFolder;
    DXSlateLabel* m_mediaCountField = nullptr;
    QCheckBox* m_includeSubGroupCheckButton = nullptr;
    QCheckBox* m_useFCPXAudioRolesCheckButton = nullptr;
    QComboBox* m_audioRolePopupButton = nullptr;
    QCheckBox* m_notificationCheckButton = nullptr;
    QCheckBox* m_recursiveCheckButton = nullptr;
    int m_latestCount = 0;
};

} // namespace livefolders
