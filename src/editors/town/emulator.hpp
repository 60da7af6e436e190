// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::editors {

constexpr const char* EmulatorVariable = "QUARVEL_EMULATOR";

// The emulator to start: the program named by QUARVEL_EMULATOR (a path, or a name on PATH or in
// /usr/games), else the first of nesticle, fceux, nestopia and mednafen found on PATH or, after
// it, in /usr/games.
std::optional<std::string> findEmulator();

// One line saying why findEmulator found none.
std::string missingEmulatorReason();

// The ROM's name as the emulator is given it: a relative name that starts with "-" gets "./" so
// it is never taken for an option.
std::string emulatorArgument(std::string_view romName);

}  // namespace quarvel::editors
