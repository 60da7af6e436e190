// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The headless backend: the screen lives only in memory, no keys come but scripted ones, and
// tunes are not heard. It touches no display server and no sound device.
#pragma once

#include "platform/backends.hpp"

namespace quarvel::platform {

class HeadlessDisplay final : public Display {
 public:
  void present(const Screen&) override {}
  void pumpEvents(std::deque<Event>&) override {}
  bool hasLiveKeys() const override { return false; }
};

class SilentSound final : public SoundOutput {
 public:
  void play(const Melody&) override {}
  void beep() override {}
};

}  // namespace quarvel::platform
