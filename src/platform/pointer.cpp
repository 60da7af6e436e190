// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/pointer.hpp"

#include <array>
#include <charconv>

#include "platform/screen.hpp"

namespace quarvel::platform {
namespace {

// Coordinates up to 639 and 479; one more digit shows a number that is too large.
constexpr std::size_t MaxCoordinateDigits = 4;

struct ActionName {
  PointerAction action;
  std::string_view scriptName;
};

constexpr std::array<ActionName, 6> Actions = {{
    {PointerAction::Click, "CLICK"},
    {PointerAction::Drag, "DRAG"},
    {PointerAction::RightClick, "RCLICK"},
    {PointerAction::WheelUp, "WHEELUP"},
    {PointerAction::WheelDown, "WHEELDN"},
    {PointerAction::ShiftDrag, "SDRAG"},
}};

// The actions that carry where the pointer came from.
bool isDrag(PointerAction action) {
  return action == PointerAction::Drag || action == PointerAction::ShiftDrag;
}

bool onScreen(ScreenPoint p) {
  return p.x >= 0 && p.x < ScreenWidthPx && p.y >= 0 && p.y < PictureHeightPx;
}

// A whole decimal number made of digits only.
std::optional<int> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > MaxCoordinateDigits) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text[0] == '-') {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<PointerEvent> parsePointerName(std::string_view name,
                                             std::optional<ScreenPoint> last) {
  const std::size_t blank = name.find(' ');
  const std::size_t comma = name.find(',');
  if (blank == std::string_view::npos || comma == std::string_view::npos || comma < blank) {
    return std::nullopt;
  }
  const std::string_view word = name.substr(0, blank);
  for (const ActionName& a : Actions) {
    if (a.scriptName != word) continue;
    auto x = wholeNumber(name.substr(blank + 1, comma - blank - 1));
    auto y = wholeNumber(name.substr(comma + 1));
    if (!x || !y || !onScreen({*x, *y})) return std::nullopt;
    const ScreenPoint at{*x, *y};
    const ScreenPoint from = isDrag(a.action) && last ? *last : at;
    return PointerEvent{a.action, at, from};
  }
  return std::nullopt;
}

}  // namespace quarvel::platform
