#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

namespace extension {

/// The extension's settings, which are saved as they change, and its version.
class DXPreferencesPanel : public Sheet {
public:
    DXPreferencesPanel();
};

/// A library's record, to be read only.
class DXLibraryInfoPanel : public Sheet {
public:
    explicit DXLibraryInfoPanel(const client::LibraryPtr& library);
};

} // namespace extension
