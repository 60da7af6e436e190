// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support on the open ROM: a headless session as start-up leaves it, without running
// start-up.
#pragma once

#include <functional>
#include <memory>

#include "support/headless_platform.hpp"
#include "ui/session.hpp"

namespace quarvel::testing {

// A headless platform and a shared state with the program's signal tunes.
struct Session : HeadlessPlatform {
  std::unique_ptr<ui::Session> state;

  Session();
  ui::Session& s() { return *state; }
  // Runs `body` as the code of a screen on the screen loop, as the program runs all its code
  // that may report or prompt (ui::awaitScreen); returns as run does.
  int runOnLoop(const std::function<void()>& body);
};

}  // namespace quarvel::testing
