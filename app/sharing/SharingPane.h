#pragma once

class Form;

namespace sharing {

/// The rows of the preferences' Sharing pane: the Frame.io account, and the OAuth clients of both services.
void fillSharingPane(Form& form);

} // namespace sharing
