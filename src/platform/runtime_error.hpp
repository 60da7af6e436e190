// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The run-time error report's box: drawn over the screen, it names the error and where it
// happened and asks "Continue?"; Y or Enter answers yes, N or ESC no. The box only draws and
// reads answers: ui/error_report waits for the answer as a screen on the loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/files/error_numbers.hpp"
#include "platform/screen.hpp"

namespace quarvel::platform {

// What the box covers: its pixels and the text position, put back when it goes.
struct ErrorBoxCover {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  std::vector<std::uint8_t> pixels;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;
};

ErrorBoxCover drawErrorBox(Screen& screen, int number, std::string_view where);
void removeErrorBox(Screen& screen, const ErrorBoxCover& cover);

// True for yes, false for no, nothing for an event that does not answer.
std::optional<bool> errorBoxAnswer(const Event& event);

}  // namespace quarvel::platform
