#pragma once

namespace extension {

class PluginWindow;

/// Gives the window everything that moves media: previews down to the editor, its project back onto the masters, and
/// drops into live folders.
void addRoundTrip(PluginWindow& window);

} // namespace extension
