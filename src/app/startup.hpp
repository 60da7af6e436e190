// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <string_view>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::app {

constexpr std::string_view TitleLine =
    "Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs";

// The whole program after the command line: greets, then runs the screen loop: the ROM dialogue,
// the picture mode and the town and dungeon editor. Ends by throwing platform::ProgramEnd.
[[noreturn]] void runStartup(platform::Platform& p, ui::Session& s, std::string_view commandLine);

}  // namespace quarvel::app
