/*
 * Binds the commands that send the selection to an editor or export it, and carries them out. A
 * light check of the selection decides whether a command is enabled. When it is triggered, the
 * editor's presence is checked first, then the assets are screened through dispatch::run, and the
 * result comes back with an optional alert key. The assets that pass go on to content::handOff,
 * after the alert if there is one.
 */
#include "app/browser/common/CommonCommands.h"
#include "app/browser/common/HandOffScreening.h"
#include "app/browser/common/SelectionCommand.h"
#include "platform/desktop/Editors.h"

namespace browser {
namespace {

using content::HandOff;

constexpr qsizetype kMostWithoutProgress = 5;

constexpr std::pair<CommandId, HandOff> kCommands[] = {
    {CommandId::SendToFCPX, HandOff::SendToFCPX},
    {CommandId::SendToFCPXWithPreviewFiles, HandOff::SendToFCPXWithPreviewFiles},
    {CommandId::SendToFCPXTogetherPreviewFiles, HandOff::SendToFCPXTogetherPreviewFiles},
    {CommandId::SendToFCP7, HandOff::SendToFCP7},
    {CommandId::ExportFCPXML, HandOff::ExportFCPXML},
    {CommandId::ExportFCPXMLWithPreviewFiles, HandOff::ExportFCPXMLWithPreviewFiles},
    {CommandId::ExportFCPXMLTogetherPreviewFiles, HandOff::ExportFCPXMLTogetherPreviewFiles},
    {CommandId::ExportPremiereXML, HandOff::ExportPremiereXML},
    {CommandId::ExportFCP7XML, HandOff::ExportFCP7XML},
    {CommandId::ExportCSV, HandOff::ExportCSV},
};

/// The text key that says that the editor to send to is not installed; null when it is, and for an export.
const char* missingEditorKey(HandOff kind)
{
    switch (kind) {
    case HandOff::SendToFCPX:
    case HandOff::SendToFCPXWithPreviewFiles:
    case HandOff::SendToFCPXTogetherPreviewFiles:
        return desktop::editor(desktop::kFinalCutProX).isInstalled() ? nullptr : "item.sendfcpx.not.installed.fcpx";
    case HandOff::SendToFCP7:
        return desktop::editor(desktop::kFinalCutPro7).isInstalled() ? nullptr : "item.sendfcp7.not.installed.fcp7";
    default:
        return nullptr;
    }
}

// Decides only whether the command is enabled; missing and protected files are left to the
// screening. The two kinds that carry masters and previews together ask for a local library
// instead of reachable files.
bool canHandOff(HandOff kind, const ThumbnailItemList& items)
{
    switch (kind) {
    case HandOff::ExportCSV:
        return !selection::assetItemsWithType(client::AssetType::Video, items).isEmpty() ||
               !selection::assetItemsWithType(client::AssetType::Audio, items).isEmpty();
    case HandOff::SendToFCPXTogetherPreviewFiles:
    case HandOff::ExportFCPXMLTogetherPreviewFiles:
        return isLocalLibrary();
    default:
        return selection::filesReachable(items);
    }
}

void handOff(HandOff kind, HandOff screenedAs, ProtectedFiles protectedFiles, const QObject* context,
             const ThumbnailItemList& items)
{
    // Comes before the screening, so a missing editor is reported without reading the disk for the
    // files.
    if (const char* key = missingEditorKey(kind))
        return alert(key);
    // The assets are taken from the items here, before the run starts, so a later change of the
    // selection does not alter what is handed over.
    const auto screen =
        std::bind_front(screenForHandOff, screenedAs, DXSearchResult::assetsWithItems(items), protectedFiles);
    // A refusal takes the alert branch too. Its asset list is empty, so handOffAssets does nothing
    // when proceed is called after the alert.
    dispatch::run(context, screen, [kind, context](const Screening& screening) {
        const auto proceed = std::bind_front(handOffAssets, kind, screening.assets);
        if (screening.alertKey.isEmpty())
            proceed();
        else
            DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(screening.alertKey), context, proceed);
    });
}

} // namespace

void handOffAssets(HandOff kind, const client::AssetList& assets)
{
    // Five assets go without progress, six go with it.
    if (!assets.isEmpty())
        content::handOff(kind, assets, assets.size() > kMostWithoutProgress);
}

void bindHandOffCommand(CommandId id, const QObject* owner, HandOff kind, HandOff screenedAs,
                        ProtectedFiles protectedFiles)
{
    // The enabled state follows `kind`, while the screening on triggering follows `screenedAs`, so
    // the two may differ.
    bindOnSelection(id, owner, std::bind_front(handOff, kind, screenedAs, protectedFiles, owner),
                    [kind](const ThumbnailItemList& items) {
                        // The command is shown only while something provides content::handOff.
                        return CommandState(canHandOff(kind, items)).shown(content::handOff.isProvided());
                    });
}

void bindHandOffCommands(const QObject* owner, ProtectedFiles protectedFiles)
{
    for (const auto& [id, kind] : kCommands)
        bindHandOffCommand(id, owner, kind, kind, protectedFiles);
}

} // namespace browser
