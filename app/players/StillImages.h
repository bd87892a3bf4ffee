#pragma once

class DXVideoPlayViewController;

/// What can be made of the frame that the video player shows. Both work in the background and alert when they fail.
namespace stills {

/// Asks where, and writes the master's frame at full size as JPEG, PNG or TIFF.
void saveStillImage(DXVideoPlayViewController& player);

/// Makes the frame the asset's thumbnail, in the catalog and in every view.
void setPosterFrame(DXVideoPlayViewController& player);

} // namespace stills
