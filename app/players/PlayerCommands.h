#pragma once

class DXPlayViewController;

/// Binds the Playback menu, the poster frame, the still image and the timecode window for as long as the view lives.
void bindPlayerCommands(DXPlayViewController& view);
