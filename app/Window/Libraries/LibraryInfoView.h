#pragma once

#include "app/Utils/LibraryExtensions.h"
#include "catalog-client/core/DXLibrary.h"

#include <QWidget>
#include <map>

class DXSlateIndicator;
class DXSlateLabel;
class DXSlateRokButton;
class Form;
class QCheckBox;
class QLineEdit;
class QPushButton;

/// One library's record, for a popover. It edits a local library's name, description and sharing, and the path by which
/// this computer reaches a network library. A guest program only looks.
class LibraryInfoView : public QWidget {
    Q_OBJECT

public:
    explicit LibraryInfoView(client::LibraryPtr library);

    const client::LibraryPtr& library() const { return m_library; }

private:
    QLayout* makeHeading();
    void addNameRows(Form& form);
    void addMountRow(Form& form);
    void addSharingRows(Form& form);
    void showLibrary();
    void checkLibraryInfoMountPath();
    void findLibraryAction();

    const client::LibraryPtr m_library;
    const bool m_isGuest;
    DXSlateLabel* m_title = nullptr;
    DXSlateLabel* m_online = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_revealButton = nullptr;
    std::map<SharingFlag, QCheckBox*> m_sharing;
    std::optional<client::LibraryPermissions> m_answered; ///< What its server said since the view opened.

    // Only a network library has these.
    QLineEdit* m_mountPath = nullptr;
    QAction* m_mountCheck = nullptr;
    DXSlateRokButton* m_findButton = nullptr;
    DXSlateIndicator* m_findIndicator = nullptr;
};
