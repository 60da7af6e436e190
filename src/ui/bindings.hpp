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
#include <vector>

#include "document/session.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"

namespace quarvel::ui {

// What sets a binding off: a key code as waitKey returns it (upper-case, an extended key as a
// zero and its letter), or, with an empty key, a pointer action.
struct Trigger {
  constexpr Trigger(std::string_view keyCode) : key(keyCode) {}
  // A literal key code, all of it: an extended key's zero included.
  template <std::size_t Size>
  constexpr Trigger(const char (&keyCode)[Size]) : key(keyCode, Size - 1) {}
  constexpr Trigger(platform::PointerAction action) : pointer(action) {}
  std::string_view key;
  std::optional<platform::PointerAction> pointer;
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

bool triggers(const Trigger& trigger, std::string_view key);

// The row of a table of Binding rows that `key` sets off, or nullptr.
template <typename Table>
const auto* findBinding(const Table& table, std::string_view key) {
  for (const auto& binding : table) {
    if (triggers(binding.trigger, key)) return &binding;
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

// The help screen: the title, then one line per key in two columns, a page at a time; a key
// turns the page, and after the last the screen is put back exactly as it was. Returns that last
// key, so a screen can act on a close of the window (a key while Display::closeIsKey is set).
std::string showHelpLines(document::Session& s, std::string_view title,
                          std::span<const HelpLine> lines);

// showHelpLines for a table of Binding or KeyHelp rows, in their order.
template <typename Table>
std::string showKeyHelp(document::Session& s, std::string_view title, const Table& table) {
  std::vector<HelpLine> lines;
  lines.reserve(table.size());
  for (const auto& row : table) lines.push_back({triggerName(row.trigger), row.help});
  return showHelpLines(s, title, lines);
}

}  // namespace quarvel::ui
