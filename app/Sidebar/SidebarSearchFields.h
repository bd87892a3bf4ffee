#pragma once

#include "app/Sidebar/model/SidebarNode.h"

#include <QStackedWidget>

class DXSlateSearchField;
class QMenu;

/// The sidebar's search field. There is one for each kind of text, with its own recent searches, and the selected node
/// decides which is shown.
class SidebarSearchFields : public QStackedWidget {
    Q_OBJECT

public:
    explicit SidebarSearchFields(QWidget* parent = nullptr);

    /// Shows the field for the node, and empties the texts. The main one stays within one project's tree.
    void resetSearchFields(const SidebarNode& node);

    DXSlateSearchField* currentField() const;

    /// Its text, while it searches annotations.
    std::optional<QString> annotationSearchText() const;

signals:
    /// The user chose between searching titles and annotations: the selected node has to be searched afresh.
    void fcpxModeChanged();

private:
    /// In the order of the stack.
    enum class Field { Main, Map, Annotation, FCPX, FCPXAnnotation };

    static Field fieldFor(const SidebarNode& node);
    Field shownField() const { return static_cast<Field>(currentIndex()); }

    void addField(const QString& placeholder, const QString& iconName);
    void editingEnded();
    void searchAction();
    void searchFCPXAnnotation(const QString& text);
    void fillSearchMenu(QMenu& menu);
    void addFCPXModeItems(QMenu& menu);

    SidebarNode m_node;
    QString m_searchedText;
};
