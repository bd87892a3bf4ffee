/*
 * Holds the fixed table that gives each listed command its title key and its keys, and answers
 * lookups in it by id. The three public functions go through rowOf, which scans kRows for the
 * matching row, and each turns one text of that row into the type its caller needs. Nothing here
 * changes at run time, so there is no shared mutable state and no set-up call. A new command needs
 * its row before anything asks for its title or keys, and state in Commands.cpp asks for the title
 * whenever a binding supplies none.
 */
#include "app/Utils/Commands.h"

#include "platform/Texts.h"

namespace commands {
namespace {

// An aggregate filled by position, so the member order is the order of the texts in kRows. A row
// may stop after the title key and take the defaults for the rest; one that has only a hint must
// still fill the shortcut's place, as Delete does.
struct Row {
    CommandId id;
    // A key for LocalizedString, not text to show.
    const char* titleKey;
    // Becomes a QKeySequence, so it must be text that Qt can read as keys, such as Ctrl+Shift+N.
    const char* shortcut = "";
    // Stays plain text and is never parsed, so it may hold what isn't one Qt key combination, such
    // as K K. No row sets both this and a shortcut: CommandItem::validate prefers the hint, and
    // the menu would then not show the shortcut.
    const char* keyHint = "";
};

using enum CommandId;

// Rows are found by id, so their order carries no meaning and follows the menus only loosely. Keep
// one row per command, since the search stops at the first match and a second row would never be
// reached. Keep the shortcuts distinct too: Qt treats equal keys on two items within reach as
// ambiguous and triggers neither.
constexpr Row kRows[] = {
    {NewLibrary, "command.new.library", "Ctrl+Alt+N"},
    {NewProject, "command.new.project", "Ctrl+N"},
    {NewGroup, "command.new.group", "Ctrl+Shift+N"},
    {NewLiveFolder, "command.new.live.folder"},
    {NewSmartMediaBox, "command.new.smart.media.box", "Ctrl+Alt+B"},
    {OpenLibrary, "command.open.library", "Ctrl+O"},
    {ConnectRemoteLibrary, "command.connect.remote.library", "Ctrl+Shift+C"},
    {ImportFiles, "command.import.files", "Ctrl+I"},
    {ImportFCPXLibrary, "command.import.fcpx.library"},
    {ImportMediaBox, "command.import.media.box"},
    {ImportMetadata, "command.import.metadata"},
    {RelinkFiles, "command.relink.files"},
    {ExportFCPXML, "command.export.fcpxml", "Ctrl+E"},
    {ExportFCPXMLWithPreviewFiles, "command.export.fcpxml.with.preview.files"},
    {ExportFCPXMLTogetherPreviewFiles, "command.export.fcpxml.together.preview.files"},
    {ExportFCP7XML, "command.export.fcp7.xml"},
    {ExportPremiereXML, "command.export.premiere.xml"},
    {ExportCSV, "command.export.csv"},
    {ExportMetadata, "command.export.metadata"},
    {ExportMediaBox, "command.export.media.box"},
    {SaveStillImage, "command.save.still.image"},
    {SendToFCPX, "command.send.to.fcpx", "Ctrl+Shift+E"},
    {SendToFCPXWithPreviewFiles, "command.send.to.fcpx.with.preview.files"},
    {SendToFCPXTogetherPreviewFiles, "command.send.to.fcpx.together.preview.files"},
    {SendToFCP7, "command.send.to.fcp7"},
    {ShareFrameio, "command.share.frameio"},
    {ShareYoutube, "command.share.youtube"},
    {ShareMail, "command.share.mail"},
    {CloseWindow, "command.close.window", "Ctrl+W"},
    {Quit, "command.quit", "Ctrl+Q"},
    {Undo, "command.undo", "Ctrl+Z"},
    {Redo, "command.redo", "Ctrl+Shift+Z"},
    {Cut, "command.cut", "Ctrl+X"},
    {Copy, "command.copy", "Ctrl+C"},
    {Paste, "command.paste", "Ctrl+V"},
    {Delete, "command.delete", "", "Del"},
    {SelectAll, "command.select.all", "Ctrl+A"},
    {DeselectAll, "command.deselect.all", "Ctrl+Shift+A"},
    {Find, "command.find", "Ctrl+F"},
    {EditRoles, "command.edit.roles"},
    {EditMetadataLayout, "command.edit.metadata.layout"},
    {EditListColumns, "command.edit.list.columns"},
    {Preferences, "command.preferences", "Ctrl+,"},
    {ViewThumbnails, "command.view.thumbnails", "Alt+1"},
    {ViewList, "command.view.list", "Alt+2"},
    {ViewHybrid, "command.view.hybrid", "Alt+3"},
    {ViewPlay, "command.view.play", "Alt+4"},
    {ViewMap, "command.view.map", "Alt+5"},
    {SortByName, "command.sort.by.name"},
    {SortByFileExtension, "command.sort.by.file.extension"},
    {SortByDateCreated, "command.sort.by.date.created"},
    {SortByDateImported, "command.sort.by.date.imported"},
    {SortAscending, "command.sort.ascending"},
    {SortDescending, "command.sort.descending"},
    {ToggleInspector, "command.toggle.inspector", "F4"},
    {InspectorInfo, "command.inspector.info", "Alt+6"},
    {InspectorMetadata, "command.inspector.metadata", "Alt+7"},
    {InspectorAnnotations, "command.inspector.annotations", "Alt+8"},
    {Refresh, "command.refresh", "Ctrl+R"},
    {PlayerFullScreen, "command.player.full.screen", "F11"},
    {ShowLibraryList, "command.show.library.list", "Ctrl+B"},
    {ShowLibraryInfo, "command.show.library.info"},
    {Statistics, "command.statistics"},
    {Workflows, "command.workflows", "Ctrl+Shift+W"},
    {ManualScan, "command.manual.scan"},
    {EmptyTrash, "command.empty.trash"},
    {Preview, "command.preview", "Ctrl+P"},
    {QuickLook, "command.quick.look", "Ctrl+Y"},
    {SlideShow, "command.slide.show", "F5"},
    {Open, "command.open", "Ctrl+Return"},
    {OpenWith, "command.open.with"},
    {Reveal, "command.reveal", "Ctrl+Shift+R"},
    {GetInfo, "command.get.info", "Alt+Return"},
    {OpenInFrameIO, "command.open.in.frame.io"},
    {Flag, "command.flag", "Ctrl+/"},
    {Rating, "command.rating"},
    {ColorLabel, "command.color.label"},
    {AssignRole, "command.assign.role"},
    {Rename, "command.rename"},
    {Duplicate, "command.duplicate", "Ctrl+D"},
    {SetPosterFrame, "command.set.poster.frame"},
    {SetAsWallpaper, "command.set.as.wallpaper"},
    {RunWorkflow, "command.run.workflow"},
    {CreatePreview, "command.create.preview"},
    {CopyPreview, "command.copy.preview"},
    {CreateCatalog, "command.create.catalog"},
    {ShowCatalog, "command.show.catalog"},
    {DownloadMedia, "command.download.media"},
    {RevealDownloadedMedia, "command.reveal.downloaded.media"},
    {MoveToTrash, "command.move.to.trash"},
    {Restore, "command.restore"},
    {PlaybackPause, "command.playback.pause", "", "Space"},
    {PlaybackReverse, "command.playback.reverse", "", "J"},
    {PlaybackStop, "command.playback.stop", "", "K"},
    {PlaybackForward, "command.playback.forward", "", "L"},
    {GotoBeginning, "command.goto.beginning", "", "Home"},
    {GotoEnd, "command.goto.end", "", "End"},
    {PreviousFrame, "command.previous.frame", "", "Left"},
    {NextFrame, "command.next.frame", "", "Right"},
    {PreviousMarker, "command.previous.marker", "", "Ctrl+;"},
    {NextMarker, "command.next.marker", "", "Ctrl+'"},
    {PreviousKeyword, "command.previous.keyword", "", "Shift+;"},
    {NextKeyword, "command.next.keyword", "", "Shift+'"},
    {PreviousFavorite, "command.previous.favorite", "", "Alt+;"},
    {NextFavorite, "command.next.favorite", "", "Alt+'"},
    {PreviousAnnotation, "command.previous.annotation", "", ";"},
    {NextAnnotation, "command.next.annotation", "", "'"},
    {AddMarker, "command.add.marker", "", "M"},
    {AddKeyword, "command.add.keyword", "", "K K"},
    {AddFavorite, "command.add.favorite", "", "F"},
    {MarkIn, "command.mark.in", "", "I"},
    {MarkOut, "command.mark.out", "", "O"},
    {MarkWholeClip, "command.mark.whole.clip", "", "X"},
    {ClearMarks, "command.clear.marks", "", "Alt+X"},
    {EditAnnotation, "command.edit.annotation"},
    {RemoveAnnotations, "command.remove.annotations"},
    {ImportAnnotationSRT, "command.import.annotation.srt"},
    {ImportAnnotationXML, "command.import.annotation.xml"},
    {ExportAnnotationFCPXML, "command.export.annotation.fcpxml"},
    {ExportAnnotationFCP7XML, "command.export.annotation.fcp7.xml"},
    {ExportAnnotationPremiereXML, "command.export.annotation.premiere.xml"},
    {ExportAnnotationCSV, "command.export.annotation.csv"},
    {ShowTimecodeViewer, "command.show.timecode.viewer", "Ctrl+T"},
    {ShowKeywordViewer, "command.show.keyword.viewer"},
    {ShowTagsViewer, "command.show.tags.viewer", "Ctrl+Shift+T"},
    {ShowBackgroundJobs, "command.show.background.jobs", "F6"},
    {ShowDownloads, "command.show.downloads", "F7"},
    {ShowFrameioUploadMonitor, "command.show.frameio.upload.monitor", "F8"},
    {ShowActiveSessions, "command.show.active.sessions"},
    {Welcome, "command.welcome"},
    {About, "command.about"},
};

// Compares the id of one row after another, so the cost grows with the table, which is small
// enough for a menu's needs. The reference points into static storage and stays valid for the
// whole run. For ViewList it gives the row with command.view.list and Alt+2.
const Row& rowOf(CommandId id)
{
    const Row* row = std::ranges::find(kRows, id, &Row::id);
    // Precondition: the id has a row. Without one the search ends at std::end, which must not be
    // dereferenced, and Q_ASSERT_X checks this only in builds that keep Qt's assertions.
    Q_ASSERT_X(row != std::end(kRows), "commands", "every command needs a row");
    return *row;
}

} // namespace

// Looks the text up on each call and keeps no copy here. CommandItem::validate compares its result
// with the title in a command's state to tell a standard title from a replaced one.
QString title(CommandId id)
{
    return LocalizedString(rowOf(id).titleKey);
}

// A row without a shortcut gives an empty sequence, which leaves a menu item without keys.
QKeySequence shortcut(CommandId id)
{
    return QKeySequence(QString::fromLatin1(rowOf(id).shortcut));
}

// An empty result tells CommandItem::validate to fall back on the shortcut's text, in menus whose
// items don't hold the keys themselves.
QString keyHint(CommandId id)
{
    return QString::fromLatin1(rowOf(id).keyHint);
}

} // namespace commands
