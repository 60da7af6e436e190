// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The interchangeable parts of the platform: where the raster is shown, where live keys come
// from, and where tunes sound. The window backend and the headless one both implement these.
#pragma once

#include <deque>
#include <string>

#include "platform/event.hpp"
#include "platform/melody.hpp"
#include "platform/screen.hpp"

namespace quarvel::platform {

class Display {
 public:
  virtual ~Display() = default;
  // Shows the raster if it changed since the last call.
  virtual void present(const Screen& screen) = 0;
  // Handles pending window events and appends the key presses and pointer actions among them.
  // Ends the program when the window has been closed.
  virtual void pumpEvents(std::deque<Event>& events) = 0;
  // True when the display has keys of its own; false for the headless display.
  virtual bool hasLiveKeys() const = 0;
  // Shows the title on the window; a display without one keeps it only in Platform::title.
  virtual void setTitle(const std::string&) {}

  // Set while a screen that asks before closing waits for a key: the window's close box then
  // arrives as Key::CloseWindow instead of ending the program.
  bool closeIsKey = false;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the melody, replacing any that still plays; returns at once.
  virtual void play(const Melody& melody) = 0;
  virtual void beep() = 0;
};

}  // namespace quarvel::platform
