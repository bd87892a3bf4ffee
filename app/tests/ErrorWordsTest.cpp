#include "app/Utils/Preferences.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/search/DXAssetViewController.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/DXSearchResult.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/Sheet.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"

#include <QDialog>
#include <QLabel>

using namespace support;

namespace {

/// Whether a text shows what only a programmer reads: an error domain, a number for words, or the transport's own.
bool isRawErrorText(const QString& text)
{
    static const QRegularExpression raw(
        R"(ErrorDomain|URLLoading|\(\w+ error -?\d+\.|^\W*-?\d+\W*$|Timeout was reached|URL using bad/illegal format|)"
        R"(Couldn't connect to server|Could not resolve host|Failure when receiving data|Empty reply from server)");
    return raw.match(text).hasMatch();
}

/// What the windows on screen say in their labels: empty states, status lines and messages.
QStringList shownTexts()
{
    QStringList texts;
    for (const QWidget* window : visibleWindows()) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisibleTo(window) && !label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts;
}

using ServerGone = AppTest;

TEST_F(ServerGone, EveryAlertAndMessageSaysWhatFailedInWords)
{
    startWithLibrary();
    SecondMachine other({.shared = true, .creatable = true, .editable = true});
    const client::LibraryPtr library = other.connect();
    catalog().addClips(2, library->projects().first());
    openLibrary(library);
    listAssetsByName(2);
    other.stop();

    // Every command that can be run with the first asset selected, each from the main window, its questions
    // declined, meets the server that is gone.
    QStringList raw;
    const auto look = [&](const QString& after) {
        for (const QString& text : shownTexts()) {
            if (isRawErrorText(text))
                raw << after + ": " + text;
        }
    };
    const auto& content = *app().find<DXContentViewController>();
    for (int number = 0; number <= int(CommandId::About); ++number) {
        const auto id = CommandId(number);
        QApplication::setActiveWindow(&window());
        if (DXAssetViewController* view = content.resultView(preferences::contentViewType())) {
            view->selectRow(0);
            view->setFocus();
        }
        settle();
        // Both would end the application.
        if (id == CommandId::Quit || id == CommandId::CloseWindow || !commands::state(id).enabled)
            continue;
        for (int answer = 0; answer < 4; ++answer)
            presenter.willAnswer(AlertButton::Cancel);
        const QList<QWidget*> before = visibleWindows();
        commands::run(id);
        settle();
        look(commands::title(id));
        for (QWidget* shown : visibleWindows()) {
            if (before.contains(shown))
                continue;
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else if (!shown->close())
                shown->hide();
        }
        settle();
    }
    for (const Alert& alert : presenter.alerts) {
        if (isRawErrorText(alert.message) || isRawErrorText(alert.title))
            raw << "alert: " + alert.title + ' ' + alert.message;
    }
    EXPECT_THAT(raw, testing::IsEmpty());
    const QString sentence =
        QString("The server 127.0.0.1:%1 doesn't answer. Check that TrovaneDesk runs there.").arg(other.port());
    EXPECT_TRUE(std::ranges::any_of(presenter.alerts, [&](const Alert& alert) {
        return alert.message.contains(sentence);
    })) << "Some command should have met the server that is gone";

    // The browser, refreshed, says which server doesn't answer and what to try.
    runCommand(CommandId::ViewThumbnails);
    DXSearchCache& search = DXSearchCache::sharedCache();
    runCommand(CommandId::Refresh);
    ASSERT_TRUE(waitUntil([&] { return !search.isSearching() && search.searchResult()->error(); }));
    settle();
    EXPECT_EQ(search.searchResult()->error()->description, sentence);
    EXPECT_TRUE(findControl<QLabel>(&window(), LocalizedString("search.failed")));
    EXPECT_TRUE(findControl<QLabel>(&window(), sentence));
    savePicture(app().find<DXContentViewController>(), "browser-server-gone"); // without the popovers of the walk
}

} // namespace
