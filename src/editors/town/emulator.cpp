// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/town/emulator.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/processes.hpp"

namespace quarvel::town {
namespace {

constexpr std::array<std::string_view, 4> KnownEmulators = {"nesticle", "fceux", "nestopia",
                                                            "mednafen"};

}  // namespace

std::optional<std::string> findEmulator() {
  if (const char* chosen = std::getenv(EmulatorVariable); chosen != nullptr && *chosen != '\0') {
    return platform::findProgram(chosen);
  }
  for (std::string_view name : KnownEmulators) {
    if (auto path = platform::findProgram(name)) return path;
  }
  return std::nullopt;
}

}  // namespace quarvel::town
