// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/bindings.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "platform/keyboard.hpp"

namespace quarvel::ui {
namespace {

using platform::Key;

constexpr std::array<std::pair<Key, std::string_view>, 16> KeyNames = {{
    {Key::Enter, "Enter"},
    {Key::Esc, "Esc"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::PageUp, "PgUp"},
    {Key::PageDown, "PgDn"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::F1, "F1"},
    {Key::CloseWindow, "Close box"},
}};

constexpr std::array<std::pair<platform::PointerAction, std::string_view>, 6> PointerNames = {{
    {platform::PointerAction::Click, "Click"},
    {platform::PointerAction::Drag, "Drag"},
    {platform::PointerAction::ShiftDrag, "Shift+drag"},
    {platform::PointerAction::RightClick, "Right click"},
    {platform::PointerAction::WheelUp, "Wheel up"},
    {platform::PointerAction::WheelDown, "Wheel down"},
}};

template <typename Key, std::size_t Count>
std::string nameIn(const std::array<std::pair<Key, std::string_view>, Count>& names, Key key) {
  for (const auto& [named, name] : names) {
    if (named == key) return std::string(name);
  }
  return {};
}

constexpr int TitleRow = 1;
constexpr int FirstLineRow = 3;
constexpr int HelpColumns = 2;
constexpr int HelpColumnChars = platform::TextColumns / HelpColumns;
constexpr std::size_t KeyNameChars = 12;
// One blank keeps the columns apart.
static_assert(KeyNameChars + 1 + HelpTextChars == HelpColumnChars);

}  // namespace

std::string triggerName(const Trigger& trigger) {
  if (trigger.key == Key::Pointer) {
    return trigger.pointer ? nameIn(PointerNames, *trigger.pointer) : "";
  }
  if (trigger.key != Key::Character) return nameIn(KeyNames, trigger.key);
  if (trigger.ctrl) return std::string("Ctrl+") + trigger.character;
  if (trigger.character == ' ') return "Space";
  return std::string(1, trigger.character);
}

bool triggers(const Trigger& trigger, const platform::Event& event) {
  if (trigger.key != event.key) return false;
  switch (trigger.key) {
    case Key::Character:
      return platform::upperCase(event.character) == trigger.character &&
             event.modifiers.ctrl == trigger.ctrl;
    case Key::Pointer:
      return event.pointer && event.pointer->action == trigger.pointer;
    default:
      return true;
  }
}

platform::Event showHelpLines(document::SharedState& s, std::string_view title,
                              std::span<const HelpLine> lines) {
  platform::Screen& screen = document::screenOf(s);
  // On the heap: a screen is 300 kB.
  const auto before = std::make_unique<platform::Screen>(screen);
  const int promptRow = platform::textRows(screen);
  const std::size_t rowsPerColumn = static_cast<std::size_t>(promptRow - 1 - FirstLineRow);
  const std::size_t linesPerPage = rowsPerColumn * HelpColumns;
  platform::Event event;
  std::size_t first = 0;
  do {
    platform::clearScreen(screen);
    platform::printAt(screen, TitleRow, 1, title);
    const std::size_t end = std::min(lines.size(), first + linesPerPage);
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t place = i - first;
      std::string text = lines[i].keyName;
      text.resize(KeyNameChars, ' ');
      text += lines[i].help.substr(0, HelpTextChars);
      platform::printAt(screen, FirstLineRow + static_cast<int>(place % rowsPerColumn),
                        1 + HelpColumnChars * static_cast<int>(place / rowsPerColumn), text);
    }
    first = end;
    platform::printAt(screen, promptRow, 1,
                      first < lines.size() ? "Press any key for more" : "Press any key to return");
    event = platform::waitEvent(s.platform);
  } while (first < lines.size() && event.key != Key::CloseWindow);
  const std::uint64_t shown = screen.revision;
  screen = *before;
  screen.revision = shown + 1;
  return event;
}

}  // namespace quarvel::ui
