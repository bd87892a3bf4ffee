/*
 * Opens, reveals or hands over an asset's master file after checking that it exists. The path is
 * worked out and tested in the first callable of dispatch::run, and the outcome travels as a File
 * value to a callback that either uses the file or tells the user that it is missing.
 */
#include "app/browser/common/AssetFileActions.h"

#include "app/Utils/DXFinderMenu.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/desktop/Desktop.h"

namespace browser {
namespace {

// What the check found, with the name kept for messages. It describes the moment of the check; the
// file may be gone by the time it is used, so later errors still need handling.
struct File {
    QString name;
    QString path;
    bool exists = false;
};

// The common first step of the functions that start from an asset. use is called for a missing
// file too and has to test exists itself.
void findMaster(const client::AssetPtr& asset, const QObject* context, std::function<void(const File&)> use)
{
    dispatch::run(
        context,
        [asset] {
            const QString path = presentation::mountMasterPath(asset);
            return File{asset->name(), path, files::exists(path)};
        },
        std::move(use));
}

void revealInFinder(const File& file)
{
    // An empty path means that no location is known, so that message has only the name, while the
    // other one also says where the file was expected.
    if (file.exists)
        DXFinderMenu::reveal(file.path, file.name);
    else if (file.path.isEmpty())
        alert("item.file.not.found", file.name);
    else
        alert("item.file.not.found.name", file.name, file.path);
}

} // namespace

// use is called only when the file exists, and an error that it returns is shown here, so callers
// needn't report it themselves.
void useMaster(const client::AssetPtr& asset, const QObject* context, FileUse use)
{
    findMaster(asset, context, [use = std::move(use)](const File& master) {
        if (!master.exists)
            alert("meta.file.not.exist", master.name);
        else if (const Result<> used = use(master.path); !used)
            DXAlertBox::showError(LocalizedString("item.file.use.failed", master.name), used.error());
    });
}

void openMaster(const client::AssetPtr& asset, const QObject* context)
{
    findMaster(asset, context, [](const File& master) {
        // Opening reports its failure through the given callback and not through a return value.
        if (master.exists)
            desktop::open(master.path, DXAlertBox::errorReporter(LocalizedString("app.open.failed", master.name)));
        else
            alert("meta.file.not.exist", master.name);
    });
}

void fillOpenWithMenu(QMenu& menu, const client::AssetPtr& asset)
{
    // The placeholder goes when the menu is filled anew, and a late answer with it.
    QAction* placeholder = menu.addAction(LocalizedString("browser.menu.openwith.looking"));
    placeholder->setEnabled(false);
    // The placeholder is the context, not the menu's owner, which ties the answer to this filling
    // of the menu. The callback holds the menu by reference, so it must not run once the menu is
    // gone.
    findMaster(asset, placeholder, [&menu, placeholder](const File& master) {
        if (master.exists)
            DXFinderMenu::fillOpenWithMenu(menu, master.path);
        else
            placeholder->setText(LocalizedString("browser.menu.openwith.offline"));
    });
}

void revealMaster(const client::AssetPtr& asset, const QObject* context)
{
    findMaster(asset, context, revealInFinder);
}

// For a file known by its path and not through an asset. The check and the messages are the same
// as for a master.
void revealFile(const QString& name, const QString& path, const QObject* context)
{
    dispatch::run(
        context,
        [=] {
            return File{name, path, files::exists(path)};
        },
        revealInFinder);
}

} // namespace browser
