// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/staircase_list.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/event.hpp"
#include "platform/screen.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::editors {
namespace {

// Shows the staircases as a scrolling list and hands the picked index back through an optional
// that the caller owns. openStaircaseList clears the display and builds the screen, whose draw
// repaints the whole list from the session's two stairs tables. Events only move the selection or
// close the screen, so the tables are read and never changed here. Index j pairs record j of
// StairsDownTable with record j of StairsUpTable.
constexpr int TitleRow = 1;
constexpr int FirstListRow = 3;
constexpr int ListRows = 26;
constexpr std::size_t LineColumns = 78;
// Code page 437's left-right arrow.
constexpr std::string_view BothWays = "\x1d";

// The keys chooseStaircase's loop acts on, for F1.
constexpr std::array<ui::KeyHelp, 5> ListKeys = {{
    {platform::Key::Up, "Previous staircase"},
    {platform::Key::Down, "Next staircase"},
    {"\r", "Show it on its map"},
    {"\x1b", "Back to the editor"},
    {platform::Key::F1, "These keys"},
}};
static_assert(ui::helpFits(ListKeys));

// The catalogue name is cut at its first double space; without one, find gives npos and the whole
// name stays. A map number missing from the catalogue, such as 255, reads "Map 255".
std::string endText(const rom::StairRecord& end) {
  const rom::MapEntry* entry = rom::findMap(end.map);
  const std::string name = entry == nullptr
                               ? "Map " + rom::numberText(end.map)
                               : std::string(entry->name.substr(0, entry->name.find("  ")));
  return name + " " + rom::numberText(end.x) + "," + rom::numberText(end.y);
}

void drawList(platform::Platform& p, ui::Session& s, std::size_t selected) {
  platform::Screen& scr = p.screen;
  platform::printAt(
      scr, TitleRow, 1,
      rom::padText("Staircases   \x18\x19: Select   Enter: Show   ESC: Back", LineColumns));
  // The window keeps the selected line inside it.
  const std::size_t top =
      selected < static_cast<std::size_t>(ListRows) ? 0 : selected + 1 - ListRows;
  // Selections 0 to 25 leave top at 0; 26 gives top 1 and 50 gives top 25, so from there on the
  // selected line sits on the last row.
  for (int row = 0; row < ListRows; ++row) {
    const std::size_t j = top + static_cast<std::size_t>(row);
    std::string line;
    if (j < rom::StaircaseCount) line = (j == selected ? "> " : "  ") + staircaseLine(s, j);
    // Padding overwrites what a longer line left on this row before the list scrolled.
    platform::printAt(scr, FirstListRow + row, 1, rom::padText(line, LineColumns));
  }
}

class StaircaseListScreen final : public ui::ModalScreen {
 public:
  StaircaseListScreen(std::size_t first, std::optional<std::size_t>& chosen)
      : chosen_(chosen), selected_(first) {
    // Emptied at the start, so leaving with ESC reports no choice even if the caller's optional
    // held a value.
    chosen_.reset();
  }

  void draw(platform::Platform& p, ui::Session& s) override { drawList(p, s, selected_); }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session&,
                         const platform::Event& event) override {
    using platform::Key;
    // Both ends wrap by comparison because the index is unsigned: 0 minus 1 would become a huge
    // value and index far outside the tables.
    if (event.key == Key::Up) {
      selected_ = selected_ == 0 ? rom::StaircaseCount - 1 : selected_ - 1;
    } else if (event.key == Key::Down) {
      selected_ = selected_ + 1 == rom::StaircaseCount ? 0 : selected_ + 1;
    } else if (event.key == Key::Enter) {
      chosen_ = selected_;
      return leave(p);
    } else if (event.key == Key::Esc) {
      return leave(p);
    }
    return ui::stayOnScreen();
  }

  std::span<const ui::KeyHelp> keys() const override { return ListKeys; }
  std::string_view helpTitle() const override { return "Staircases"; }

 private:
  static ui::ScreenStep leave(platform::Platform& p) {
    platform::clearScreen(p.screen);
    return ui::closeScreen();
  }

  std::optional<std::size_t>& chosen_;
  std::size_t selected_;
};

}  // namespace

std::string staircaseLine(const ui::Session& s, std::size_t j) {
  // Numbers below 10 get a leading space to keep the columns aligned: j = 4 gives " 5", j = 50
  // gives "51".
  const std::string number = rom::numberText(static_cast<std::int32_t>(j + 1));
  return (number.size() < 2 ? " " : "") + number + " " + endText(s.StairsDownTable[j]) + " " +
         std::string(BothWays) + " " + endText(s.StairsUpTable[j]);
}

std::unique_ptr<ui::ModalScreen> openStaircaseList(platform::Platform& p, std::size_t first,
                                                   std::optional<std::size_t>& chosen) {
  platform::clearScreen(p.screen);
  // An out-of-range start falls back to the first staircase, since the selection indexes the
  // tables unchecked.
  return std::make_unique<StaircaseListScreen>(first < rom::StaircaseCount ? first : 0, chosen);
}

}  // namespace quarvel::editors
