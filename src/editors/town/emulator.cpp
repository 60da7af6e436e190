// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/town/emulator.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/processes.hpp"

namespace quarvel::editors {
namespace {

constexpr std::array<std::string_view, 4> KnownEmulators = {"nesticle", "fceux", "nestopia",
                                                            "mednafen"};
// Debian installs its emulators here, which is on the PATH of users but not of root.
constexpr std::string_view GamesFolder = "/usr/games/";

// A path, or a name on PATH and then in GamesFolder.
std::optional<std::string> findNamed(std::string_view name) {
  if (auto path = platform::findProgram(name)) return path;
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  return platform::findProgram(std::string(GamesFolder) + std::string(name));
}

}  // namespace

std::optional<std::string> findEmulator() {
  if (const char* chosen = std::getenv(EmulatorVariable); chosen != nullptr && *chosen != '\0') {
    return findNamed(chosen);
  }
  for (std::string_view name : KnownEmulators) {
    if (auto path = findNamed(name)) return path;
  }
  return std::nullopt;
}

std::string missingEmulatorReason() {
  const char* chosen = std::getenv(EmulatorVariable);
  if (chosen == nullptr || *chosen == '\0') {
    return "No emulator found: set QUARVEL_EMULATOR or install fceux";
  }
  const std::string name(chosen);
  if (name.find('/') != std::string::npos && ::access(chosen, F_OK) == 0) {
    return name.substr(name.rfind('/') + 1) + " is not an executable file";
  }
  return "No emulator found: QUARVEL_EMULATOR names " + name;
}

std::string emulatorArgument(std::string_view romName) {
  if (romName.starts_with("-")) return "./" + std::string(romName);
  return std::string(romName);
}

}  // namespace quarvel::editors
