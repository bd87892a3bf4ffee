#pragma once

class PreferencePanes;

/// Adds the panes for the settings that belong to no one feature.
void addStandardPanes(PreferencePanes& panes);
