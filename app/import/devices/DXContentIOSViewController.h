#pragma once

#include "platform/Clock.h"
#include "platform/devices/Device.h"

#include <QWidget>

class DXSlateLabel;
class DXSlateRokButton;
class DXSlateTableView;
class DeviceFilesModel;
class EmptyStateView;
class FileGrid;
class QLabel;
class QPushButton;
class QStackedWidget;
class SegmentedControl;

/// The files of an attached camera or card, as thumbnails or as a list with their Exif data, to import.
class DXContentIOSViewController : public QWidget {
    Q_OBJECT

public:
    DXContentIOSViewController();
    ~DXContentIOSViewController() override { m_stopListing.cancel(); }

    const devices::DevicePtr& device() const { return m_device; }
    /// Closes the session of the device shown so far. Null empties the view.
    void setDevice(const devices::DevicePtr& device);

private:
    QWidget* makeHeader();
    QWidget* makeBottomBar();
    void setUpLists();
    void applyZoom();
    void reopen(devices::DevicePtr device);
    void listFiles();
    void lookForChanges();
    void showFiles(const QList<devices::File>& files);
    void updateControls();
    QString description() const;
    QList<devices::File> selectedFiles() const;
    void importWithItems(const QList<devices::File>& files);

    devices::DevicePtr m_device;
    bool m_isLoading = false;
    bool m_isLooking = false;
    CancelToken m_stopListing;
    Timer m_changeTimer;
    dispatch::Queue m_sessions; ///< One at a time: a session is closed before the next one opens.

    DeviceFilesModel* m_model;
    FileGrid* m_grid;
    DXSlateTableView* m_table;
    EmptyStateView* m_emptyView;
    QStackedWidget* m_pages;
    SegmentedControl* m_forms;
    QLabel* m_icon;
    DXSlateLabel* m_nameField;
    DXSlateLabel* m_dateField;
    DXSlateLabel* m_descriptionField;
    DXSlateRokButton* m_reloadButton;
    QPushButton* m_importSelectedButton;
    QPushButton* m_importAllButton;
};
