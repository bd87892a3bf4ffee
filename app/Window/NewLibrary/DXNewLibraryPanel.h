#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

class QComboBox;
class QLineEdit;

/// Asks for a name, a description and a folder, and makes a local library there.
class DXNewLibraryPanel : public Sheet {
    Q_OBJECT

public:
    DXNewLibraryPanel();

    /// The new library, once the sheet has ended with `Accepted`.
    const client::LibraryPtr& library() const { return m_library; }

    void accept() override;
    void reject() override;

private:
    void showLocations();
    void locationAction();
    void selectFolder();
    void useFolder(const QString& folder);
    void checkButtons();
    void createLibraryWithPath(const QString& packageFolder);
    void failed(const QString& message);

    QLineEdit* m_name;
    QLineEdit* m_description;
    QComboBox* m_location;
    QPushButton* m_okButton;
    QString m_folder; ///< Empty until one is chosen.
    client::LibraryPtr m_library;
};

/// Runs the sheet on the main window and opens the new library. `completion`, if any, gets it, or null after Cancel.
void beginNewLibrary(std::function<void(client::LibraryPtr)> completion = {});
