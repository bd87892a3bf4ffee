#pragma once

#include "controls/DXSlateColorView.h"

class DXSlateSearchField;
class QMenu;

namespace extension {

/// What narrows and orders the search: its text, the type filter and the sort menu.
class SearchBar : public ControlBar {
public:
    SearchBar();

    DXSlateSearchField& searchField() const { return *m_searchField; }

private:
    void setupSearchField();
    void searchAction();
    void fillRecentMenu(QMenu& menu);

    DXSlateSearchField* m_searchField;
};

} // namespace extension
