/*
 * Builds the row with the search field, type filter, sort menu and reload button, and drives the
 * shared DXSearchCache from it. Typed text goes through searchAction, which starts a search when
 * the field differs from the cache's string, while the sort choices and the reload button refresh
 * the search in force. The cache holds the current search string, so the bar keeps no copy of it.
 * The bar starts disabled and checks whether it may be used on the library notifications.
 */
#include "extension/browser/SearchBar.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/SearchOptionButtons.h"
#include "app/Utils/Preferences.h"
#include "app/browser/common/SelectionCommand.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateSearchField.h"
#include "controls/Look.h"

namespace extension {
namespace {

DXSearchCache& search()
{
    return DXSearchCache::sharedCache();
}

// The lambdas hold the preference by reference, so it must outlive the menu. The value is copied,
// because callers pass loop variables and literals that are gone by the time an item is chosen.
template <typename T>
void addSortChoice(QMenu& menu, const QString& title, const Preference<T>& preference, const T& value)
{
    QAction* item = menu.addAction(title, [&preference, value] {
        // Stored before the refresh, so that the repeated search can read the new setting.
        preference.set(value);
        search().refresh();
    });
    item->setCheckable(true);
    // The items share no exclusive group, so choosing one leaves the old tick on its neighbour.
    // Comparing with the preference just before the menu opens puts the ticks right, also after a
    // change made elsewhere.
    QObject::connect(&menu, &QMenu::aboutToShow, item,
                     [item, &preference, value] { item->setChecked(preference() == value); });
}

DXSlateRokButton* makeSortButton()
{
    auto* button = new DXSlateRokButton("arrow-down-up", LocalizedString("browser.sort"));
    auto* menu = new QMenu(button);
    for (const QString& field : preferences::sortFieldList())
        addSortChoice(*menu, LocalizedString(formatText("sortfield.%@", field)), preferences::sortFieldName, field);
    menu->addSeparator();
    addSortChoice(*menu, commands::title(CommandId::SortAscending), preferences::sortAscending, true);
    addSortChoice(*menu, commands::title(CommandId::SortDescending), preferences::sortAscending, false);
    QObject::connect(button, &QAbstractButton::clicked, [button, menu] { button->popUpMenu(menu); });
    return button;
}

} // namespace

SearchBar::SearchBar() : ControlBar(Qt::BottomEdge), m_searchField(new DXSlateSearchField)
{
    setColor(look::colors().panel);
    setupSearchField();

    auto* options = new SearchOptionButtons;
    // An empty node means that the selection was cleared; the type filter then stays as it is.
    SidebarSelection::current().changed.observe(options, [options](const SidebarNode& node) {
        if (node)
            options->resetSearchOptionButtons(node);
    });

    auto* reloadButton = new DXSlateRokButton("arrow-clockwise", commands::title(CommandId::Refresh));
    connect(reloadButton, &QAbstractButton::clicked, this, [this] {
        // If the field still has focus, losing it makes QLineEdit emit editingFinished, so newly
        // typed text can reach searchAction before the refresh.
        m_searchField->clearFocus();
        search().refresh();
    });
    for (Notification<client::LibraryPtr>* change : {&NOTI_LIBRARY_CONNECTING, &NOTI_LIBRARY_CONNECTED})
        change->observe(this, [this] { setEnabled(selection::isBrowsing()); });
    setEnabled(false);

    row()->addWidget(m_searchField, 1);
    row()->addSpacing(look::kSpacing);
    row()->addWidget(options);
    row()->addSpacing(look::kSpacing);
    row()->addWidget(makeSortButton());
    row()->addWidget(reloadButton);
}

void SearchBar::setupSearchField()
{
    m_searchField->setPlaceholderText(LocalizedString("search.field.placeholder"));
    auto* recent = new QMenu(this);
    m_searchField->setSearchMenu(recent);
    connect(m_searchField, &DXSlateSearchField::searchFieldSearchIconClicked, this,
            [this, recent] { fillRecentMenu(*recent); });
    connect(m_searchField, &DXSlateSearchField::searchRequested, this, &SearchBar::searchAction);
    connect(m_searchField, &DXSlateSearchField::searchCancelled, this, [] { search().searchWithString({}); });
    connect(m_searchField, &QLineEdit::editingFinished, this, [this] {
        // A click in the sidebar starts a search of its own.
        if (!qobject_cast<DXSlateOutlineView*>(QApplication::focusWidget()) ||
            qobject_cast<DXSlateTableView*>(QApplication::focusWidget()))
            searchAction();
    });
}

void SearchBar::searchAction()
{
    if (m_searchField->text() != search().searchString())
        search().searchWithString(m_searchField->text());
}

void SearchBar::fillRecentMenu(QMenu& menu)
{
    menu.clear();
    menu.addAction(LocalizedString("sidebar.search.menu.recentstrings"))->setEnabled(false);
    for (const QString& text : m_searchField->recentSearches()) {
        menu.addAction(browser::menuTitle(text), this, [this, text] {
            // QLineEdit emits no editingFinished for setText, so the search has to be started by
            // hand.
            m_searchField->setText(text);
            searchAction();
        });
    }
}

} // namespace extension
