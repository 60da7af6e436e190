// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Everything the system asks of the machine, in one record the start-up fills once: the screen,
// the chosen backends, scripted keys and the headless outputs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/backends.hpp"
#include "platform/event.hpp"
#include "platform/screen.hpp"

namespace quarvel::platform {

// Thrown to end the program; the driver catches it, writes its outputs and exits with `status`.
struct ProgramEnd {
  int status;
};

// Exit status when a headless run waits for a key after its key script is used up.
constexpr int KeysExhaustedStatus = 3;

struct Platform {
  Screen screen;
  std::unique_ptr<Display> display;
  std::unique_ptr<SoundOutput> sound;
  // Events not yet taken, scripted ones first.
  std::deque<Event> events;
  // When set, every tune started and every beep is logged to this file.
  std::string soundLogPath;
  // The window's title as last set, kept for every display so tests can read it.
  std::string title;
  // How deep the screen loop is inside screens' code now: 0 while the loop itself runs. Only the
  // loop waits for events; a wait made deeper is counted in nestedWaits, which tests check.
  int screenCodeDepth = 0;
  int nestedWaits = 0;
};

// A platform with the in-memory display and silent sound: what tests and --headless use.
std::unique_ptr<Platform> makeHeadlessPlatform();

[[noreturn]] void endProgram(Platform& platform, int status = 0);

// Shows pending changes of the raster.
void present(Platform& platform);

// Sets the window's title when it differs from the one shown.
void setTitle(Platform& platform, const std::string& title);

}  // namespace quarvel::platform
