// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Pointer actions at a pixel of the 640x480 screen, and their names in key scripts. A drag
// carries where the pointer came from as well as where it went.
#pragma once

#include <optional>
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

// A key name of a key script with its point, e.g. "CLICK 12,40"; `last` is the point of the
// pointer action before it in the script, where a DRAG or SDRAG starts (its own point when there is
// none). Nothing when the name is none of CLICK, DRAG, SDRAG, RCLICK, WHEELUP, WHEELDN or the point
// lies off the screen.
std::optional<PointerEvent> parsePointerName(std::string_view name,
                                             std::optional<ScreenPoint> last);

}  // namespace quarvel::platform
