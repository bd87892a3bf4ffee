#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class DXSlateIndicator;
class DXSlateLabel;
class DXSlatePopover;
class DXSlateRokButton;
class InlineField;
class LibrarySwitcher;

/// The library bar: it names the open library, says what is happening to it, and opens the list of libraries and a
/// library's information. It keeps no library of its own, and only follows the notifications.
class DXLibraryViewController : public QWidget {
    Q_OBJECT

public:
    DXLibraryViewController();

    /// Each opens its popover, or closes it when it is showing.
    void popOverSelectLibraryAction();
    void popOverCurrentLibraryInfoAction();

    bool isPopoverLibraryList() const;
    bool isPopoverCurrentLibraryInfo() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    enum class State { NoLibrary, Busy, Open };

    void followNotifications();
    void bindCommands();
    void setState(State state, const client::LibraryPtr& library, const QString& status = {});
    void showCurrentLibrary();
    void showBriefly(const QString& status, std::chrono::milliseconds time);
    void refresh();
    void popOverLibraryInfoWithLibrary(const client::LibraryPtr& library, QWidget* anchor);
    client::LibraryPtr libraryOfInfoPopover() const;
    void closePopovers();

    DXSlateRokButton* m_icon;
    InlineField* m_title;
    InlineField* m_description;
    DXSlateLabel* m_notice; ///< In place of the description while something is wrong with the library as a whole.
    DXSlateIndicator* m_spinner;
    DXSlateRokButton* m_selectButton;
    LibrarySwitcher* m_switcher;
    QPointer<DXSlatePopover> m_listPopover;
    QPointer<DXSlatePopover> m_infoPopover;
    State m_state = State::NoLibrary;
    QSet<QString> m_unwritten; ///< The libraries, by database name, whose packages refused their backups.
    Timer m_restore;
};
