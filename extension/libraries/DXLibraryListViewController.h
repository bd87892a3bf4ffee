#pragma once

#include "catalog-client/core/Models.h"

#include <QPointer>

class DXSlatePopover;
class LibraryListView;
class QWidget;

namespace extension {

/// The popover of libraries, and what its rows do: open one, remove one, show one's record.
class DXLibraryListViewController : public QObject {
public:
    using QObject::QObject;

    /// Shows the list at the button, or closes it. It says so, over the list, when the local libraries can't be used.
    void toggle(QWidget* button);
    void close();

private:
    LibraryListView* showList(QWidget* button, bool hasLocalAccount);
    void showLibraryInfoAction(const client::LibraryPtr& library, QWidget* button);
    void connectToLibrary(const client::LibraryPtr& library);
    void deleteLibraryAction(const client::LibraryPtr& library);
    void deleteLibrary(const client::LibraryPtr& library);

    QPointer<DXSlatePopover> m_list;
    QPointer<DXSlatePopover> m_info;
    bool m_isOpeningList = false;
    int m_switchCount = 0; ///< Of overlapping switches only the last counts.
};

} // namespace extension
