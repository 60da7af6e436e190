// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Pointer events travel in the key stream like extended keys: a zero character, a letter for the
// action, then the 640x480 screen pixel as decimal digits, three for x and three for y. A drag
// carries where the pointer came from before where it went:
//
//   action        key code
//   click         "\0" "C" xxx yyy          left button pressed
//   drag          "\0" "D" xxx yyy xxx yyy  moved with the left button held: from, then to
//   shift drag    "\0" "E" xxx yyy xxx yyy  the same with Shift held when the button went down
//   right click   "\0" "B" xxx yyy
//   wheel up      "\0" "U" xxx yyy
//   wheel down    "\0" "V" xxx yyy
//
// Digits keep the code the same when a key wait upper-cases it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::platform {

enum class PointerAction { Click, Drag, RightClick, WheelUp, WheelDown, ShiftDrag };

// A pixel of the 640x480 screen, x from the left and y from the top.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct PointerEvent {
  PointerAction action = PointerAction::Click;
  ScreenPoint at;
  // Where a drag (or Shift drag) started; the same as `at` for every other action.
  ScreenPoint from;
  bool operator==(const PointerEvent&) const = default;
};

// The key code of an event; points must lie on the 640x480 screen.
std::string pointerKey(const PointerEvent& event);

// The event a key code stands for, or nothing when it is no pointer key.
std::optional<PointerEvent> pointerEventOf(std::string_view key);

// How many key-code characters follow the zero and the letter of a pointer key, 0 when `letter`
// names no pointer action.
std::size_t pointerKeyPayload(char letter);

// A key name of a key script with its point, e.g. "CLICK 12,40"; `last` is the point of the
// pointer key before it in the script, where a DRAG or SDRAG starts (its own point when there is
// none). Nothing when the name is none of CLICK, DRAG, SDRAG, RCLICK, WHEELUP, WHEELDN or the point
// lies off the screen.
std::optional<PointerEvent> parsePointerName(std::string_view name,
                                             std::optional<ScreenPoint> last);

}  // namespace quarvel::platform
