/*
 * Stacks several search fields and shows the one that suits the selected node. Selecting a node
 * goes through resetSearchFields, which decides whether the typed text survives, records it as
 * already searched and switches the page. Later edits, cancels and recent entries meet in
 * searchAction, which compares the text with m_searchedText and starts the search that belongs to
 * the page shown. For Final Cut Pro libraries and events a preference chooses between two pages; a
 * change of it is only announced by a signal.
 */
#include "app/Sidebar/SidebarSearchFields.h"

#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Sidebar/outline/SidebarSearches.h"
#include "app/Utils/DXAppData.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXSlateSearchField.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// Two projects share the text when they have the same root project, even if they are different
// nodes. Any other pair must be equal.
bool sharesSearchText(const SidebarNode& first, const SidebarNode& second)
{
    const auto one = first.as<DXProject>();
    const auto other = second.as<DXProject>();
    return one && other ? one->rootProject() == other->rootProject() : first == second;
}

} // namespace

SidebarSearchFields::SidebarSearchFields(QWidget* parent) : QStackedWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The order matters: each field's place is its index in the stack, and resetSearchFields casts
    // a Field to that index.
    addField(LocalizedString("search.field.placeholder"), "search");
    addField(LocalizedString("search.field.map.placeholder"), "geo-alt");
    addField(LocalizedString("search.annotations.placeholder"), "search");
    addField(LocalizedString("search.field.placeholder"), "search");
    addField(LocalizedString("search.annotations.placeholder"), "search");
}

void SidebarSearchFields::addField(const QString& placeholder, const QString& iconName)
{
    auto* field = new DXSlateSearchField;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setIconName(iconName);
    // The stack becomes the field's parent and so its owner.
    addWidget(field);

    auto* menu = new QMenu(field);
    menu->setSeparatorsCollapsible(false); // It begins with a heading.
    // The menu is refilled at each click, since the recent searches, the node and the mode may
    // have changed. An empty one is replaced by null.
    connect(field, &DXSlateSearchField::searchFieldSearchIconClicked, this, [this, field, menu] {
        fillSearchMenu(*menu);
        menu->setMinimumWidth(field->width());
        field->setSearchMenu(menu->isEmpty() ? nullptr : menu);
    });
    connect(field, &DXSlateSearchField::searchRequested, this, &SidebarSearchFields::searchAction);
    connect(field, &DXSlateSearchField::searchCancelled, this, &SidebarSearchFields::searchAction);
    connect(field, &QLineEdit::editingFinished, this, &SidebarSearchFields::editingEnded);
}

DXSlateSearchField* SidebarSearchFields::currentField() const
{
    return static_cast<DXSlateSearchField*>(currentWidget());
}

std::optional<QString> SidebarSearchFields::annotationSearchText() const
{
    // No value means that the page shown doesn't search annotations; an annotation page with
    // nothing typed gives an empty string instead.
    if (shownField() != Field::Annotation && shownField() != Field::FCPXAnnotation)
        return {};
    return currentField()->text();
}

SidebarSearchFields::Field SidebarSearchFields::fieldFor(const SidebarNode& node)
{
    if (node.isEvent(EventType::Map))
        return Field::Map;
    if (node.isEvent(EventType::Annotation))
        return Field::Annotation;
    // The preference counts for libraries, events and their section. A multicam uses the FCPX page
    // in either mode.
    if (node.is<DXFCPXLibrary, DXFCPXEvent>() || node.isSection(SectionType::FCPXLibraries))
        return preferences::searchFCPXAnnotationMode() ? Field::FCPXAnnotation : Field::FCPX;
    return node.is<DXFCPXMulticam>() ? Field::FCPX : Field::Main;
}

void SidebarSearchFields::resetSearchFields(const SidebarNode& node)
{
    // Must be worked out before m_node and the page change. Going from one project to another
    // under the same root keeps "beach"; going from a project to a live folder clears it.
    const bool keepsText = shownField() == Field::Main && sharesSearchText(m_node, node);
    m_node = node;
    if (!keepsText)
        currentField()->clear();
    // Recorded as already searched, so that searchAction starts nothing until the text differs.
    // The page is switched last because currentField() must still mean the field being left.
    m_searchedText = currentField()->text();
    DXSearchCache::sharedCache().setSearchString(m_searchedText);
    setCurrentIndex(static_cast<int>(fieldFor(node)));
}

void SidebarSearchFields::editingEnded()
{
    // Whoever leaves for the outline or for another search field is about to ask for something else.
    QWidget* next = QApplication::focusWidget();
    // If Enter ended the editing, the focus is still in the field and nothing is searched from
    // here. With no focused widget both casts give null, and the search runs.
    if (!qobject_cast<DXSlateSearchField*>(next) && !qobject_cast<DXSidebarOutlineView*>(next))
        searchAction();
}

void SidebarSearchFields::searchAction()
{
    const QString text = currentField()->text();
    // Without a library the text isn't recorded, so it still counts as new later. Clearing "beach"
    // is a change too and searches with an empty string.
    if (!DXAppData::sharedData().currentLibrary() || text == m_searchedText)
        return;
    m_searchedText = text;

    DXSearchCache& search = DXSearchCache::sharedCache();
    switch (shownField()) {
    case Field::Main:
    case Field::FCPX:
        return search.searchWithString(text);
    case Field::Map:
        return search.searchWithMapAddress(text);
    case Field::Annotation:
        return search.searchWithAnnotation(text);
    case Field::FCPXAnnotation:
        return searchFCPXAnnotation(text);
    }
}

void SidebarSearchFields::searchFCPXAnnotation(const QString& text)
{
    // With no text left, the node's ordinary search is run again; otherwise the search is limited
    // to the events in the node.
    if (text.isEmpty())
        sidebar::searchWithNode(m_node);
    else
        DXSearchCache::sharedCache().searchWithFCPXAnnotation(text, sidebar::fcpxEventIDsIn(m_node));
}

void SidebarSearchFields::fillSearchMenu(QMenu& menu)
{
    menu.clear();
    // The comparison relies on the order of the Field values. A multicam gets no mode items
    // because fieldFor ignores the preference for it.
    if (shownField() >= Field::FCPX && !m_node.is<DXFCPXMulticam>())
        addFCPXModeItems(menu);

    DXSlateSearchField* field = currentField();
    if (!field->recentSearches().isEmpty())
        menu.addSection(LocalizedString("sidebar.search.menu.recentstrings"));
    for (const QString& text : field->recentSearches()) {
        // The item shows the text with doubled ampersands, but the lambda keeps the original for
        // the field. Setting the text starts no search by itself, so searchAction is called.
        menu.addAction(QString(text).replace('&', "&&"), this, [this, field, text] {
            field->setText(text);
            searchAction();
        });
    }
}

void SidebarSearchFields::addFCPXModeItems(QMenu& menu)
{
    const auto addMode = [&](const QString& title, bool inAnnotations) {
        QAction* item = menu.addAction(title, this, [this, inAnnotations] {
            // Stored before the signal, so that a listener calling fieldFor already gets the page
            // of the new mode.
            preferences::searchFCPXAnnotationMode.set(inAnnotations);
            emit fcpxModeChanged();
        });
        item->setCheckable(true);
        // The preference is either true or false, so exactly one of the two items is checked.
        item->setChecked(preferences::searchFCPXAnnotationMode() == inAnnotations);
    };
    menu.addSection(LocalizedString("sidebar.search.menu.fcpx.searchoption"));
    addMode(LocalizedString("sidebar.search.menu.fcpx.option.title"), false);
    addMode(LocalizedString("sidebar.search.menu.fcpx.option.annotation"), true);
}
