#pragma once

#include "controls/Sheet.h"

class DXMetaFieldPanel;
class MetaFieldTable;
class QComboBox;
struct DXMetaGroup;

/// The layout editor: the groups and their fields at the left, every known field and the custom ones at the right.
/// Each change is saved at once. However it is closed, it posts NOTI_METADATA_VIEW_GROUP_CHANGED.
class DXMetaPropertyPanel : public Sheet {
    Q_OBJECT

public:
    /// An index that names no group stands for the first.
    explicit DXMetaPropertyPanel(int selectedGroup = 0);

    void done(int code) override;

private:
    QLayout* makeGroupSide();
    QLayout* makePropertiesSide();
    void checkButtons();

    const DXMetaGroup* currentGroup() const;
    void listGroups(qsizetype selected);
    void showGroup();
    void changeGroup(const std::function<void(DXMetaGroup&)>& change);
    void removeFields(const QStringList& keyPaths);
    void newMetaViewAction();
    void removeMetaViewAction();
    void modifyMetaViewAction();

    void listNameSpaces();
    void listProperties();
    void askForField(DXMetaFieldPanel* sheet);
    void removeMetaFieldAction();
    void modifyMetaFieldAction(const QStringList& keyPaths);
    void removeCustomFields(const QStringList& keyPaths);
    void customFieldsChanged();

    QComboBox* m_groupPopUp;
    MetaFieldTable* m_groupTable;
    QComboBox* m_nameSpacePopUp;
    MetaFieldTable* m_propertiesTable;

    struct {
        QAbstractButton* removeGroup;
        QAbstractButton* renameGroup;
        QAbstractButton* addToGroup;
        QAbstractButton* removeFromGroup;
        QAbstractButton* newField;
        QAbstractButton* deleteField;
        QAbstractButton* renameField;
    } m_buttons{};
};
