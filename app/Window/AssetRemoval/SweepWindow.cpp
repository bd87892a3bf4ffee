#include "app/Window/AssetRemoval/SweepWindow.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

SweepWindow::SweepWindow(const AssetSweep& sweep, Words words)
    : DXProgressWindow(words.title), m_words(std::move(words))
{
    setMessage(m_words.preparing);
    setStatus(m_words.calculating);

    const auto report = [this, window = dispatch::Recipient(this)](AssetSweep::Progress progress) {
        window.post([this, progress] { showProgress(progress); });
    };
    dispatch::run(
        this, [sweep, report, cancel = cancelToken()] { return sweep.run(cancel, report); },
        [this](const Result<>& outcome) { finish(outcome); });
}

SweepWindow::~SweepWindow()
{
    cancelToken().cancel();
}

void SweepWindow::showProgress(const AssetSweep::Progress& progress)
{
    m_hasStarted = true;
    setMessage(m_words.working);
    setStatus(formatText(m_words.itemsLeft, decimalString(progress.left)));
    setProgress(progress.fraction());
}

void SweepWindow::finish(const Result<>& outcome)
{
    done(outcome ? Accepted : Rejected);
    if (!outcome && !outcome.error().isCancelled())
        DXAlertBox::showOKAlertBoxWithMessage(outcome.error().description);
}

DXProjectRemoveWindow::DXProjectRemoveWindow(const client::ProjectPtr& removeProject)
    : SweepWindow(AssetSweep::trashing(removeProject),
                  {.title = LocalizedString("project.message.remove.title", removeProject->name()),
                   .preparing = LocalizedString("project.message.remove.preparing"),
                   .calculating = LocalizedString("project.message.remove.calculating"),
                   .working = LocalizedString("project.message.working"),
                   .itemsLeft = LocalizedString("project.message.items.to.delete")})
{}

void DXTrashCanWindow::showWithEmptyTrash(bool wantRemoveOriginalFile)
{
    static QPointer<DXTrashCanWindow> working;
    const DXAppData& data = DXAppData::sharedData();
    if (working || !data.isLocalLibrary())
        return;

    working = new DXTrashCanWindow(AssetSweep::emptyingTrash(data.currentLibrary(), wantRemoveOriginalFile),
                                   {.title = LocalizedString("empty.trash.title"),
                                    .preparing = LocalizedString("empty.trash.preparing"),
                                    .calculating = LocalizedString("empty.trash.calculating"),
                                    .working = LocalizedString("empty.trash.working"),
                                    .itemsLeft = LocalizedString("empty.trash.items.to.delete")});
    working->begin(appWindow(), [](int) {
        if (std::exchange(working, nullptr)->hasStarted())
            NOTI_TRASH_UPDATED.post();
    });
}
