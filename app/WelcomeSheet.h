#pragma once

#include "app/Utils/CommandId.h"
#include "controls/Sheet.h"

#include <optional>

/// The one page that greets a new user, and leads to a first library.
class WelcomeSheet : public Sheet {
    Q_OBJECT
public:
    WelcomeSheet();

    /// How the user chose to go on; nothing when they just closed it.
    std::optional<CommandId> nextCommand() const { return m_nextCommand; }

private:
    std::optional<CommandId> m_nextCommand;
};
