#pragma once

#include "app/browser/common/CommonCommands.h"
#include "app/browser/search/ContentActions.h"

namespace browser {

/// What is left of a selection for an editor, and what the user must be told about the rest.
struct Screening {
    client::AssetList assets; ///< None: the hand-off stops.
    QString alertKey;         ///< Empty when there is nothing to say.
};

/// Leaves out what is no media, and what is missing or protected as far as that kind of hand-off minds. Reads the disk.
Screening screenForHandOff(content::HandOff kind, const client::AssetList& selected,
                           ProtectedFiles protectedFiles = ProtectedFiles::LeftOut);

} // namespace browser
