// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::platform {

// Runs `program` (a name looked up on PATH, or a path) with `argument` as its one argument, no
// shell involved, and waits for it to end. Returns false when it could not be started.
bool runProgramAndWait(std::string_view program, std::string_view argument);

// The first of `names` that is an executable file, as a path or found on PATH.
std::optional<std::string> findProgram(std::string_view name);

}  // namespace quarvel::platform
