// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/pointer.hpp"

#include <array>
#include <charconv>

#include "platform/screen.hpp"

namespace quarvel::platform {
namespace {

constexpr std::size_t DigitsPerCoordinate = 3;
constexpr std::size_t PointDigits = 2 * DigitsPerCoordinate;
// The zero character and the action letter.
constexpr std::size_t PointerKeyHead = 2;

struct ActionName {
  PointerAction action;
  char letter;
  std::string_view scriptName;
};

constexpr std::array<ActionName, 6> Actions = {{
    {PointerAction::Click, 'C', "CLICK"},
    {PointerAction::Drag, 'D', "DRAG"},
    {PointerAction::RightClick, 'B', "RCLICK"},
    {PointerAction::WheelUp, 'U', "WHEELUP"},
    {PointerAction::WheelDown, 'V', "WHEELDN"},
    {PointerAction::ShiftDrag, 'E', "SDRAG"},
}};

// The actions whose key carries where the pointer came from.
bool isDrag(PointerAction action) {
  return action == PointerAction::Drag || action == PointerAction::ShiftDrag;
}

const ActionName* actionOfLetter(char letter) {
  for (const ActionName& a : Actions) {
    if (a.letter == letter) return &a;
  }
  return nullptr;
}

bool onScreen(ScreenPoint p) {
  return p.x >= 0 && p.x < ScreenWidthPx && p.y >= 0 && p.y < PictureHeightPx;
}

void appendCoordinate(std::string& out, int value) {
  std::array<char, DigitsPerCoordinate> digits{};
  for (std::size_t i = DigitsPerCoordinate; i-- > 0;) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits.data(), digits.size());
}

// A whole decimal number made of digits only.
std::optional<int> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > DigitsPerCoordinate + 1) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text[0] == '-') {
    return std::nullopt;
  }
  return value;
}

std::optional<ScreenPoint> pointOfDigits(std::string_view digits) {
  auto x = wholeNumber(digits.substr(0, DigitsPerCoordinate));
  auto y = wholeNumber(digits.substr(DigitsPerCoordinate, DigitsPerCoordinate));
  if (!x || !y || !onScreen({*x, *y})) return std::nullopt;
  return ScreenPoint{*x, *y};
}

}  // namespace

std::string pointerKey(const PointerEvent& event) {
  std::string key{'\0'};
  for (const ActionName& a : Actions) {
    if (a.action == event.action) key += a.letter;
  }
  if (isDrag(event.action)) {
    appendCoordinate(key, event.from.x);
    appendCoordinate(key, event.from.y);
  }
  appendCoordinate(key, event.at.x);
  appendCoordinate(key, event.at.y);
  return key;
}

std::size_t pointerKeyPayload(char letter) {
  const ActionName* a = actionOfLetter(letter);
  if (a == nullptr) return 0;
  return isDrag(a->action) ? 2 * PointDigits : PointDigits;
}

std::optional<PointerEvent> pointerEventOf(std::string_view key) {
  if (key.size() < PointerKeyHead || key[0] != '\0') return std::nullopt;
  const ActionName* a = actionOfLetter(key[1]);
  if (a == nullptr || key.size() != PointerKeyHead + pointerKeyPayload(key[1])) {
    return std::nullopt;
  }
  std::string_view digits = key.substr(PointerKeyHead);
  PointerEvent event{a->action, {}, {}};
  if (isDrag(a->action)) {
    auto from = pointOfDigits(digits.substr(0, PointDigits));
    if (!from) return std::nullopt;
    event.from = *from;
    digits.remove_prefix(PointDigits);
  }
  auto at = pointOfDigits(digits);
  if (!at) return std::nullopt;
  event.at = *at;
  if (!isDrag(a->action)) event.from = event.at;
  return event;
}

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
