// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace quarvel::platform {

// Runs the program at `path` with `argument` as its one argument, no shell involved, and waits
// for it to end. While it runs, the window is kept drawn and resizable and keys typed at it are
// dropped; closing the window ends Quarvel at once and leaves the program running (Quarvel never
// stops it). Meant for the emulator: returns nothing when it ran and ended by itself with status
// 0, otherwise one line saying what went wrong.
std::optional<std::string> runProgramAndWait(Platform& platform, const std::string& path,
                                             std::string_view argument);

// The first of `names` that is an executable file, as a path or found on PATH.
std::optional<std::string> findProgram(std::string_view name);

}  // namespace quarvel::platform
