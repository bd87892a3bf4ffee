#pragma once

#include "app/import/model/ImportRequest.h"

#include <QObject>

class DXSlateIndicator;
class Form;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TargetChooser;

/// The rows of a form that say where an import goes and how. The choices are kept in the preferences for the next one.
class OptionRows : public QObject {
    Q_OBJECT

public:
    OptionRows(Form& form, client::LibraryPtr library, const client::ProjectPtr& project);

    TargetChooser& target() const { return *m_target; }
    ImportDestination destination() const;
    /// The request, as these rows stand.
    ImportRequest request(const FileScan& scan, const FileItemList& files) const;
    /// Proposes the label of the disk that the files lie on.
    void displayDiskLabel(const FileScan& scan, const FileItemList& files);
    /// Searches the mounted volumes for a network library's package.
    void findLibraryAction();

signals:
    void destinationChanged();

private:
    void addModeRow();
    void addStoreToRow();
    void addLocationRow();
    void enableStoreTo();
    void setupStoreToPopupButton();
    void storeToOtherAction();
    void checkCopyToLibraryMountPath();
    void libraryInfoMountChangedAction();

    Form& m_form;
    const client::LibraryPtr m_library;
    TargetChooser* m_target;
    QCheckBox* m_storeToCheckButton;
    QComboBox* m_storeToPopupButton;
    int m_storeToRow;
    QLineEdit* m_locationField;
    QAction* m_mountCheckIcon;
    QAbstractButton* m_findLibraryButton;
    DXSlateIndicator* m_findIndicator;
    int m_locationRow;
    QLineEdit* m_diskLabelField;
};
