// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A screen's keys as one table that drives its dispatch, its panel and its F1 help, so the three
// cannot drift apart.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// What sets a binding off: a key, a typed character (a letter in either case) with or without
// Ctrl, or a pointer action. Shift and Alt are not part of it.
struct Trigger {
  constexpr Trigger(platform::Key named) : key(named) {}
  // A key as the one character a keyboard sends for it (platform::eventOfCharacter): "S", "+",
  // "\r" for Enter, "\x1a" for Ctrl+Z.
  constexpr Trigger(const char (&sent)[2]) : Trigger(platform::eventOfCharacter(sent[0])) {}
  constexpr Trigger(platform::PointerAction action)
      : key(platform::Key::Pointer), pointer(action) {}
  constexpr explicit Trigger(const platform::Event& event)
      : key(event.key),
        character(platform::upperCase(event.character)),
        ctrl(event.key == platform::Key::Character && event.modifiers.ctrl),
        pointer(event.pointer ? std::optional(event.pointer->action) : std::nullopt) {}
  platform::Key key;
  // For Key::Character: the character, a letter as its capital.
  char character = 0;
  bool ctrl = false;
  std::optional<platform::PointerAction> pointer;
  bool operator==(const Trigger&) const = default;
};

// Text the panel shows for a binding, at a text row and column (both from 1); an empty text keeps
// the binding off the panel. Blanks after a text are part of it: they overwrite what stood there.
struct PanelLabel {
  int row = 0;
  int column = 0;
  std::string_view text;
};

template <typename Action>
struct Binding {
  Trigger trigger;
  PanelLabel panel;
  // The F1 help's line for it.
  std::string_view help;
  Action action;
};

// The name of a key or pointer action as help shows it: "Up", "Ctrl+Z", "F1", "S", "Shift+drag".
std::string triggerName(const Trigger& trigger);

bool triggers(const Trigger& trigger, const platform::Event& event);

// The row of a table of Binding rows that `event` sets off, or nullptr.
template <typename Table>
const auto* findBinding(const Table& table, const platform::Event& event) {
  for (const auto& binding : table) {
    if (triggers(binding.trigger, event)) return &binding;
  }
  return static_cast<decltype(&*std::begin(table))>(nullptr);
}

// Draws the panel texts of a table of Binding rows: first the lines at `lineColumn`, then those
// set to their right, so a short text can stand on the blanks at the end of a line.
template <typename Table>
void drawPanelLabels(platform::Screen& screen, const Table& table, int lineColumn) {
  for (const bool lines : {true, false}) {
    for (const auto& binding : table) {
      const PanelLabel& label = binding.panel;
      if (label.text.empty() || (label.column == lineColumn) != lines) continue;
      platform::printAt(screen, label.row, label.column, label.text);
    }
  }
}

// A key of a screen whose dispatch is written out in code: the help alone comes from the table.
struct KeyHelp {
  Trigger trigger;
  std::string_view help;
};

// The help's columns are 40 wide: a key name of 12, a blank, and this much help text.
constexpr std::size_t HelpTextChars = 27;

// Whether every help text of a table fits its column, for a static_assert beside the table.
template <typename Table>
constexpr bool helpFits(const Table& table) {
  for (const auto& row : table) {
    if (row.help.size() > HelpTextChars) return false;
  }
  return true;
}

struct HelpLine {
  std::string keyName;
  std::string_view help;
};

// Runs the help screen (ui/help_screen.hpp) over the screen shown. Returns the event that closed
// it, so a screen can act on a close of the window (an event while Display::closeIsKey is set).
platform::Event showHelpLines(platform::Platform& p, ui::Session& s, std::string_view title,
                              std::span<const HelpLine> lines);

}  // namespace quarvel::ui
