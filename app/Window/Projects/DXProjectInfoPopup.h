#pragma once

#include "catalog-client/core/Models.h"

#include <QWidget>

class DXSlateLabel;
class QCheckBox;
class QLineEdit;

/// Shows a project or group with the number of its assets, and renames it in place.
class DXProjectInfoPopup : public QWidget {
    Q_OBJECT

public:
    /// Shows the popover to the right of `view`, or of a part of it such as a row. It replaces one that is showing.
    static void popOverWithRelativeView(QWidget* view, const client::ProjectPtr& project, const QRect& part = {});
    /// Closes the popover, and says whether there was one.
    static bool close();

private:
    explicit DXProjectInfoPopup(client::ProjectPtr project);
    void showName();
    void rename();
    void retrieveAssetCountOfProject();

    const client::ProjectPtr m_project;
    QLineEdit* m_name;
    DXSlateLabel* m_location;
    DXSlateLabel* m_count;
    QCheckBox* m_includeGroups;
    int m_latestCount = 0; ///< Tells the latest count's reply from those of earlier ones.
};
