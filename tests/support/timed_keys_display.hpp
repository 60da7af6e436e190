// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support on the platform: a display with keys of its own, as a window has, which come at
// set times after it was made; it shows nothing.
#pragma once

#include <chrono>
#include <deque>
#include <utility>
#include <vector>

#include "platform/backends.hpp"

namespace quarvel::testing {

class TimedKeysDisplay final : public platform::Display {
 public:
  struct TimedKey {
    std::chrono::milliseconds after;
    platform::Event event;
  };

  explicit TimedKeysDisplay(std::vector<TimedKey> keys) : keys_(std::move(keys)) {}
  void present(const platform::Screen&) override {}
  void pumpEvents(std::deque<platform::Event>& events) override {
    while (!keys_.empty() && std::chrono::steady_clock::now() >= made_ + keys_.front().after) {
      events.push_back(keys_.front().event);
      keys_.erase(keys_.begin());
    }
  }
  bool hasLiveKeys() const override { return true; }

 private:
  std::vector<TimedKey> keys_;
  std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
};

}  // namespace quarvel::testing
