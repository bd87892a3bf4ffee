/*
 * Connects command ids to the play view. Each binding pairs a handler with a function that gives
 * the command's state, and both ask the view when they run, so they follow whichever player is
 * selected then. The handlers for transport and annotations need a selected player, and playable()
 * is the condition bound with them. The view is captured by reference and is also the context of
 * each binding.
 */
#include "app/players/PlayerCommands.h"

#include "app/Utils/Commands.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/DXTimeCodeWindow.h"
#include "app/players/PlayerAnnotations.h"
#include "app/players/StillImages.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "platform/Texts.h"

using enum CommandId;

namespace {

void bindTransport(DXPlayViewController& view)
{
    const std::pair<CommandId, void (MediaPlayerView::*)()> operations[] = {
        {GotoBeginning, &MediaPlayerView::controlStartFrame},    {GotoEnd, &MediaPlayerView::controlEndFrame},
        {PreviousFrame, &MediaPlayerView::controlPreviousFrame}, {NextFrame, &MediaPlayerView::controlNextFrame},
        {PlaybackReverse, &MediaPlayerView::controlREW},         {PlaybackStop, &MediaPlayerView::pause},
        {PlaybackForward, &MediaPlayerView::controlFF},
    };
    for (const auto& [id, operation] : operations) {
        // The operation is captured by value, since the table is gone when this function returns.
        commands::bind(
            id, &view, [&view, operation] { (view.selectedPlayer()->*operation)(); },
            [&view] { return view.playable(); });
    }
    // Apart from the table because its title changes between pause and play.
    commands::bind(
        PlaybackPause, &view, [&view] { view.selectedPlayer()->playPauseAction(); },
        [&view] {
            return CommandState(view.playable())
                .titled(LocalizedString(view.isPlaying() ? "play.menu.pause" : "play.menu.play"));
        });
}

void bindNavigation(DXPlayViewController& view, CommandId previous, CommandId next,
                    std::optional<client::MarkerType> kind)
{
    using enum PlayerAnnotations::Direction;
    // One pair of commands differs only in direction; the kind is the same for both.
    for (const auto& [id, direction] : {std::pair(previous, Previous), std::pair(next, Next)}) {
        commands::bind(
            id, &view,
            [&view, direction, kind] { view.annotationsOf(*view.selectedPlayer()).navigate(direction, kind); },
            [&view] { return view.playable(); });
    }
}

} // namespace

void bindPlayerCommands(DXPlayViewController& view)
{
    bindTransport(view);
    bindNavigation(view, PreviousMarker, NextMarker, client::MarkerType::Marker);
    bindNavigation(view, PreviousKeyword, NextKeyword, client::MarkerType::KeywordRange);
    bindNavigation(view, PreviousFavorite, NextFavorite, client::MarkerType::Favorite);
    // Without a kind, the step goes through all the marks in order of their start.
    bindNavigation(view, PreviousAnnotation, NextAnnotation, std::nullopt);

    const auto bindOnVideo = [&view](CommandId id, commands::Handler handler) {
        commands::bind(id, &view, std::move(handler), [&view] { return view.videoPlayable(); });
    };
    bindOnVideo(PlayerFullScreen, [&view] { view.controlFullScreen(); });
    bindOnVideo(SetPosterFrame, [&view] { stills::setPosterFrame(view.videoPlayViewController()); });
    bindOnVideo(SaveStillImage, [&view] { stills::saveStillImage(view.videoPlayViewController()); });

    DXTimeCodeWindow& window = view.timeCodeWindow();
    // This one doesn't depend on a playable asset. The cast gives both branches the type void, as
    // close() returns a bool.
    commands::bind(
        ShowTimecodeViewer, &view, [&window] { window.isVisible() ? void(window.close()) : window.showWindow(); },
        [&window] { return CommandState().check(window.isVisible()); });
}
