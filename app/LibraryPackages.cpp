/*
 * Opens library packages one after the other, then makes the first that opened the current
 * library. PackageOpener drives itself: next takes a package, open finds or imports it through
 * dispatch::run, and the reply, or the answer to the alert in failed, calls next again until the
 * list is empty and finish reports the results. A package that fails is passed over, and the
 * others still get their turn.
 */
#include "app/LibraryPackages.h"

#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

namespace {

/// One run over a list of packages. It deletes itself at the end.
class PackageOpener : public QObject {
public:
    PackageOpener(QStringList packages, QObject* parent) : QObject(parent), m_packages(std::move(packages)) {}

    void next()
    {
        if (m_packages.isEmpty())
            finish();
        else
            open(m_packages.takeFirst(), false);
    }

private:
    void open(const QString& package, bool breakLock)
    {
        // Taken before the work starts, so the reply can tell a reused library from an imported
        // one: only a library missing here goes into m_added.
        const QList<LibraryPtr> listed = DXLibraryManager::sharedManager().localLibraries();
        // Handed to the import, which reports its library through it. Posting to the recipient
        // lets the opener set m_syncing itself, not the background work.
        const auto syncing = [this, recipient = dispatch::Recipient(this)](const LibraryPtr& library) {
            recipient.post([this, library] {
                m_syncing = library;
                NOTI_LIBRARY_SYNCING.post(library);
            });
        };
        dispatch::run(
            this,
            [=]() -> Result<LibraryPtr> {
                for (const LibraryPtr& library : listed) {
                    if (files::isSameFile(library->packageFolder(), package))
                        return library;
                }
                return importLibraryWithPackageFolder(package, breakLock, syncing);
            },
            [=, this](const Result<LibraryPtr>& library) {
                // Closes the syncing that was announced, if any. The exchange clears it, so the
                // next package cannot report it again.
                if (const LibraryPtr synced = std::exchange(m_syncing, nullptr))
                    (library ? NOTI_LIBRARY_SYNC_COMPLETED : NOTI_LIBRARY_SYNC_FAILED).post(synced);
                if (!library)
                    return failed(package, library.error(), breakLock);
                m_opened << *library;
                if (!listed.contains(*library))
                    m_added << *library;
                next();
            });
    }

    // Only a lock met on the first try leads to the question. OK retries the same package with
    // breakLock set, and a second failure then ends in the plain error, so the question cannot
    // loop.
    void failed(const QString& package, const Error& error, bool brokeLock)
    {
        const QString name = paths::stem(package);
        if (brokeLock || !isClientError(error, ClientError::LibraryLocked)) {
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("app.library.cant.open", name, error), this,
                                                         [this] { next(); });
        }
        DXAlertBox::showOKCancelAlertBox({.message = LocalizedString("app.library.locked", name),
                                          .okTitle = LocalizedString("app.library.locked.open"),
                                          .cancelTitle = LocalizedString("button.cancel"),
                                          .defaultButton = AlertButton::Cancel},
                                         this, [this, package](AlertAnswer answer) {
                                             answer.button == AlertButton::OK ? open(package, true) : next();
                                         });
    }

    void finish()
    {
        // Deferred deletion, as the members are still read below.
        deleteLater();
        if (!m_added.isEmpty())
            NOTI_LIBRARY_ADDED.post(m_added);
        if (!m_opened.isEmpty())
            DXAppData::sharedData().setCurrentLibrary(m_opened.first());
        // Given two packages of which one was listed before, m_added holds one and the list is not
        // shown; two new ones bring it up.
        if (m_added.size() > 1)
            commands::run(CommandId::ShowLibraryList);
    }

    QStringList m_packages;
    QList<LibraryPtr> m_opened;
    QList<LibraryPtr> m_added;
    LibraryPtr m_syncing;
};

} // namespace

void openLibraryPackages(const QStringList& packageFolders, QObject* context)
{
    (new PackageOpener(packageFolders, context))->next();
}

void chooseLibraryPackage(QObject* context)
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("app.library.choose"),
                 .prompt = LocalizedString("app.library.choose.prompt"),
                 .startPath = preferences::recentLibraryPaths().value(0, folders::movies())},
                context, [context](const QStringList& chosen) { openLibraryPackages(chosen, context); });
}
