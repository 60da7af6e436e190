// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/bindings.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "platform/keyboard.hpp"

namespace quarvel::ui {
namespace {

// The letters follow the PC keyboard's extended scan codes, as the window reports them.
constexpr std::array<std::pair<char, std::string_view>, 12> ExtendedKeyNames = {{
    {'H', "Up"},
    {'P', "Down"},
    {'K', "Left"},
    {'M', "Right"},
    {'I', "PgUp"},
    {'Q', "PgDn"},
    {'G', "Home"},
    {'O', "End"},
    {'R', "Insert"},
    {'S', "Delete"},
    {';', "F1"},
    {'W', "Close box"},
}};

// triggerName looks here before it tries the Ctrl names, because some of these characters also
// fall within 1 to 26.
constexpr std::array<std::pair<char, std::string_view>, 5> CharacterKeyNames = {{
    {platform::key::Backspace, "Backspace"},
    {platform::key::Tab, "Tab"},
    {platform::key::Enter, "Enter"},
    {platform::key::Esc, "Esc"},
    {platform::key::Space, "Space"},
}};

constexpr std::array<std::pair<platform::PointerAction, std::string_view>, 6> PointerNames = {{
    {platform::PointerAction::Click, "Click"},
    {platform::PointerAction::Drag, "Drag"},
    {platform::PointerAction::ShiftDrag, "Shift+drag"},
    {platform::PointerAction::RightClick, "Right click"},
    {platform::PointerAction::WheelUp, "Wheel up"},
    {platform::PointerAction::WheelDown, "Wheel down"},
}};

// A key without an entry gives an empty string, which triggerName uses to move on to its next
// rule.
template <typename Key, std::size_t Count>
std::string nameIn(const std::array<std::pair<Key, std::string_view>, Count>& names, Key key) {
  for (const auto& [named, name] : names) {
    if (named == key) return std::string(name);
  }
  return {};
}

constexpr int TitleRow = 1;
constexpr int FirstLineRow = 3;
// With 80 text columns each help column is 40 wide: 12 for the key name, 27 for the help text and
// one left blank.
constexpr int HelpColumns = 2;
constexpr int HelpColumnChars = platform::TextColumns / HelpColumns;
constexpr std::size_t KeyNameChars = 12;
// One blank keeps the columns apart.
static_assert(KeyNameChars + 1 + HelpTextChars == HelpColumnChars);

}  // namespace

// The form of the key decides: empty means a pointer action, a zero character plus one more an
// extended key, any other length but one is shown as it stands, and a single character is looked
// up or spelled out.
std::string triggerName(const Trigger& trigger) {
  if (trigger.key.empty()) return trigger.pointer ? nameIn(PointerNames, *trigger.pointer) : "";
  if (trigger.key.size() == 2 && trigger.key[0] == '\0') {
    return nameIn(ExtendedKeyNames, trigger.key[1]);
  }
  if (trigger.key.size() != 1) return std::string(trigger.key);
  const char c = trigger.key[0];
  // This must precede the Ctrl rule: Tab is character 9 and would otherwise be named Ctrl+I.
  // Character 26 has no entry here and becomes Ctrl+Z.
  if (std::string name = nameIn(CharacterKeyNames, c); !name.empty()) return name;
  // Ctrl+A to Ctrl+Z arrive as the characters 1 to 26.
  if (c >= 1 && c <= 26) return std::string("Ctrl+") + static_cast<char>('A' + c - 1);
  return std::string(1, c);
}

// A key, when present, decides alone; the pointer action counts only when the key is empty. A
// trigger with neither matches nothing.
bool triggers(const Trigger& trigger, std::string_view key) {
  if (!trigger.key.empty()) return trigger.key == key;
  if (!trigger.pointer) return false;
  const std::optional<platform::PointerEvent> event = platform::pointerEventOf(key);
  return event && event->action == *trigger.pointer;
}

// Saves the screen, shows the lines page by page and puts the screen back. The loop tests at its
// end, so an empty list still shows the title and waits for one key.
std::string showHelpLines(document::Session& s, std::string_view title,
                          std::span<const HelpLine> lines) {
  platform::Screen& screen = document::screenOf(s);
  // On the heap: a screen is 300 kB.
  const auto before = std::make_unique<platform::Screen>(screen);
  const int promptRow = platform::textRows(screen);
  // On a screen of 30 rows the lines fill rows 3 to 28, which is 26 a column and 52 a page, with
  // row 29 blank above the prompt. The screen needs at least 5 rows, since this count is a divisor
  // below.
  const std::size_t rowsPerColumn = static_cast<std::size_t>(promptRow - 1 - FirstLineRow);
  const std::size_t linesPerPage = rowsPerColumn * HelpColumns;
  std::string key;
  std::size_t first = 0;
  do {
    platform::clearScreen(screen);
    platform::printAt(screen, TitleRow, 1, title);
    const std::size_t end = std::min(lines.size(), first + linesPerPage);
    for (std::size_t i = first; i < end; ++i) {
      // Lines run down the left column first: with 26 rows, place 27 lands on row 4 at column 41.
      const std::size_t place = i - first;
      std::string text = lines[i].keyName;
      // This pads short names and also cuts long ones, so the help texts line up.
      text.resize(KeyNameChars, ' ');
      text += lines[i].help.substr(0, HelpTextChars);
      platform::printAt(screen, FirstLineRow + static_cast<int>(place % rowsPerColumn),
                        1 + HelpColumnChars * static_cast<int>(place / rowsPerColumn), text);
    }
    // Moved on before the prompt is chosen, so the prompt and the loop condition agree on whether
    // lines remain.
    first = end;
    platform::printAt(screen, promptRow, 1,
                      first < lines.size() ? "Press any key for more" : "Press any key to return");
    key = platform::waitKey(s.platform);
  } while (first < lines.size() && key != platform::key::CloseWindow);
  // Copying the saved screen also brings back its old revision. Going one past the last one shown
  // marks the restored picture as new: saved at 10 and raised to 14 by the help, it ends at 15.
  const std::uint64_t shown = screen.revision;
  screen = *before;
  screen.revision = shown + 1;
  return key;
}

}  // namespace quarvel::ui
