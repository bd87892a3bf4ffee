/*
 * Builds the menu bar from one table. menus() gives the layout as data: a menu holds groups, a
 * group holds items, and an item is either a single command or a titled submenu with groups of its
 * own. buildMainMenu() walks the table, add() turns an item into entries and hands back their
 * command ids, and the ids gathered for a menu decide whether its title shows. An entry is moved
 * or added in the table alone, since the walking code knows no command by name.
 */
#include "app/MainMenu.h"

#include "app/Utils/Commands.h"
#include "platform/Texts.h"

namespace {

/// A command, or a submenu of them.
struct Item {
    // Not explicit, so that the table can list bare command ids. Such an item is one group of one
    // command, and its titleKey stays null.
    Item(CommandId id) : groups{{id}} {}
    Item(const char* key, std::vector<std::vector<CommandId>> commands) : titleKey(key), groups(std::move(commands)) {}

    // Null marks a plain command, whose entry goes straight into the surrounding menu.
    const char* titleKey = nullptr;
    std::vector<std::vector<CommandId>> groups;
};

/// Separators stand between the groups.
struct Menu {
    const char* titleKey;
    std::vector<std::vector<Item>> groups;
};

// The innermost braces of a submenu are its groups: "menu.share" has one of two commands and one
// of a single command, so one separator stands in it.
std::vector<Menu> menus()
{
    using enum CommandId;
    // clang-format off
    return {
        {"menu.file", {
            {NewProject, NewGroup, NewLiveFolder, NewSmartMediaBox},
            {NewLibrary, OpenLibrary, ConnectRemoteLibrary},
            {ImportFiles, ImportFCPXLibrary, ImportMetadata, ImportMediaBox, RelinkFiles},
            {Item("menu.export", {{ExportFCPXML, ExportFCPXMLWithPreviewFiles, ExportFCPXMLTogetherPreviewFiles},
                                  {ExportFCP7XML, ExportPremiereXML, ExportCSV},
                                  {ExportMetadata, ExportMediaBox, SaveStillImage}}),
             Item("menu.send.to", {{SendToFCPX, SendToFCPXWithPreviewFiles, SendToFCPXTogetherPreviewFiles},
                                   {SendToFCP7}}),
             Item("menu.share", {{ShareFrameio, ShareYoutube}, {ShareMail}})},
            {CloseWindow, Quit}}},
        {"menu.edit", {
            {Undo, Redo},
            {Cut, Copy, Paste, Delete},
            {SelectAll, DeselectAll, Find},
            {EditRoles, EditMetadataLayout, EditListColumns},
            {Preferences}}},
        {"menu.view", {
            {ViewThumbnails, ViewList, ViewHybrid, ViewPlay, ViewMap},
            {Item("menu.sort.by", {{SortByName, SortByFileExtension, SortByDateCreated, SortByDateImported},
                                   {SortAscending, SortDescending}}),
             Refresh},
            {ToggleInspector, InspectorInfo, InspectorMetadata, InspectorAnnotations},
            {PlayerFullScreen}}},
        {"menu.library", {
            {ShowLibraryList, ShowLibraryInfo, Statistics},
            {Workflows, ManualScan},
            {EmptyTrash}}},
        {"menu.media", {
            {Preview, QuickLook, SlideShow},
            {Open, OpenWith, Reveal, GetInfo, OpenInFrameIO},
            {Flag, Rating, ColorLabel, AssignRole},
            {Rename, Duplicate, SetPosterFrame, SetAsWallpaper},
            {RunWorkflow, CreatePreview, CopyPreview, CreateCatalog, ShowCatalog},
            {DownloadMedia, RevealDownloadedMedia},
            {MoveToTrash, Restore}}},
        {"menu.playback", {
            {PlaybackPause, PlaybackReverse, PlaybackStop, PlaybackForward},
            {GotoBeginning, GotoEnd, PreviousFrame, NextFrame},
            {PreviousAnnotation, NextAnnotation, PreviousMarker, NextMarker, PreviousKeyword, NextKeyword,
             PreviousFavorite, NextFavorite}}},
        {"menu.annotation", {
            {AddMarker, AddKeyword, AddFavorite},
            {MarkIn, MarkOut, MarkWholeClip, ClearMarks},
            {EditAnnotation, RemoveAnnotations},
            {Item("menu.import", {{ImportAnnotationSRT, ImportAnnotationXML}}),
             Item("menu.export", {{ExportAnnotationFCPXML, ExportAnnotationFCP7XML, ExportAnnotationPremiereXML,
                                   ExportAnnotationCSV}})}}},
        {"menu.window", {
            {ShowTimecodeViewer, ShowKeywordViewer, ShowTagsViewer},
            {ShowBackgroundJobs, ShowDownloads, ShowFrameioUploadMonitor, ShowActiveSessions}}},
        {"menu.help", {{Welcome, About}}},
    };
    // clang-format on
}

/// Adds the item, and gives the commands in it.
QList<CommandId> add(QMenu& menu, const Item& item)
{
    // A plain command has no holder of its own and is added to the menu that was passed in.
    QMenu* holder = item.titleKey ? commands::addSubmenu(menu, LocalizedString(item.titleKey)) : &menu;
    QList<CommandId> added;
    for (const auto& group : item.groups) {
        // The list is still empty at the first group, so no separator leads the submenu. A plain
        // command has just one group and never gets here with a filled list.
        if (!added.isEmpty())
            holder->addSeparator();
        for (const CommandId id : group) {
            commands::addToMenu(*holder, id, true);
            added << id;
        }
    }
    return added;
}

} // namespace

void buildMainMenu(QMenuBar& bar)
{
    for (const Menu& layout : menus()) {
        QMenu* menu = bar.addMenu(LocalizedString(layout.titleKey));
        QList<CommandId> ids;
        for (const auto& group : layout.groups) {
            // The same test as in add(), one level up: the five groups of "menu.file" get four
            // separators.
            if (!ids.isEmpty())
                menu->addSeparator();
            for (const Item& item : group)
                ids += add(*menu, item);
        }
        // The ids are captured by value because the list ends with this pass of the loop, while
        // the observer runs later. One visible command is enough to show the title, including a
        // command that sits in a submenu.
        commands::changed.observe(menu, [menu, ids] {
            menu->menuAction()->setVisible(
                std::ranges::any_of(ids, [](CommandId id) { return commands::state(id).visible; }));
        });
    }
}
