#pragma once

#include "app/import/model/DXFileAnalysis.h"

#include <QWidget>

class DXMetaGroupViewController;
class DXSlateTokenField;
class QLineEdit;

/// Edits the name, tags and custom fields that files will have in the catalog. Edits go into the file items only.
class ItemEditors : public QWidget {
public:
    ItemEditors();

    /// Stores the pending edits in the files shown so far, and shows these.
    void setFileItems(const FileItemList& files);
    void commit();

private:
    void showName();
    void commitName();
    void commitTags();

    FileItemList m_currentFileItems;
    QStringList m_customKeys;
    QStringList m_shownTags;
    QLineEdit* m_titleField;
    DXSlateTokenField* m_tagsField;
    DXMetaGroupViewController* m_customFields = nullptr; ///< Null while the user has defined none.
};
