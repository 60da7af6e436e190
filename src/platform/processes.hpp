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
// stops it). A signal caught by a living EndingSignals also stops the wait. Meant for the emulator:
// returns nothing when it ran and ended by itself with status 0, otherwise one line saying what
// went wrong.
std::optional<std::string> runProgramAndWait(Platform& platform, const std::string& path,
                                             std::string_view argument);

// While one lives, SIGTERM, SIGHUP and SIGINT no longer end the program at once: they stop
// runProgramAndWait's wait (which then returns a line saying so), so that the caller can clean up
// and then end as the signal would have, by endAsCaught.
class EndingSignals {
 public:
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The signal caught, or 0.
  int caught() const;
  // Ends the program by the caught signal, with its usual action.
  [[noreturn]] void endAsCaught();
};

// The first of `names` that is an executable file, as a path or found on PATH.
std::optional<std::string> findProgram(std::string_view name);

}  // namespace quarvel::platform
