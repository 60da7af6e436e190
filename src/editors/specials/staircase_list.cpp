// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/staircase_list.hpp"

#include <array>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"

namespace quarvel::editors {
namespace {

constexpr int TitleRow = 1;
constexpr int FirstListRow = 3;
constexpr int ListRows = 26;
constexpr std::size_t LineColumns = 78;
// Code page 437's left-right arrow.
constexpr std::string_view BothWays = "\x1d";

// The keys chooseStaircase's loop acts on, for F1.
constexpr std::array<ui::KeyHelp, 5> ListKeys = {{
    {platform::key::UpCode, "Previous staircase"},
    {platform::key::DownCode, "Next staircase"},
    {"\r", "Show it on its map"},
    {"\x1b", "Back to the editor"},
    {platform::key::F1Code, "These keys"},
}};
static_assert(ui::helpFits(ListKeys));

std::string endText(const rom::StairRecord& end) {
  const rom::MapEntry* entry = rom::findMap(end.map);
  const std::string name = entry == nullptr
                               ? "Map " + rom::numberText(end.map)
                               : std::string(entry->name.substr(0, entry->name.find("  ")));
  return name + " " + rom::numberText(end.x) + "," + rom::numberText(end.y);
}

void drawList(document::Session& s, std::size_t selected) {
  platform::Screen& scr = document::screenOf(s);
  platform::printAt(
      scr, TitleRow, 1,
      rom::padText("Staircases   \x18\x19: Select   Enter: Show   ESC: Back", LineColumns));
  // The window keeps the selected line inside it.
  const std::size_t top =
      selected < static_cast<std::size_t>(ListRows) ? 0 : selected + 1 - ListRows;
  for (int row = 0; row < ListRows; ++row) {
    const std::size_t j = top + static_cast<std::size_t>(row);
    std::string line;
    if (j < rom::StaircaseCount) line = (j == selected ? "> " : "  ") + staircaseLine(s, j);
    platform::printAt(scr, FirstListRow + row, 1, rom::padText(line, LineColumns));
  }
}

}  // namespace

std::string staircaseLine(const document::Session& s, std::size_t j) {
  const std::string number = rom::numberText(static_cast<std::int32_t>(j + 1));
  return (number.size() < 2 ? " " : "") + number + " " + endText(s.StairsDownTable[j]) + " " +
         std::string(BothWays) + " " + endText(s.StairsUpTable[j]);
}

std::optional<std::size_t> chooseStaircase(document::Session& s, std::size_t first) {
  std::size_t selected = first < rom::StaircaseCount ? first : 0;
  platform::clearScreen(document::screenOf(s));
  std::optional<std::size_t> chosen;
  for (;;) {
    drawList(s, selected);
    const std::string key = platform::waitKey(s.platform);
    if (key == platform::key::F1) {
      ui::showKeyHelp(s, "Staircases", ListKeys);
    } else if (key == platform::key::Up) {
      selected = selected == 0 ? rom::StaircaseCount - 1 : selected - 1;
    } else if (key == platform::key::Down) {
      selected = selected + 1 == rom::StaircaseCount ? 0 : selected + 1;
    } else if (key.size() == 1 && key[0] == platform::key::Enter) {
      chosen = selected;
      break;
    } else if (key.size() == 1 && key[0] == platform::key::Esc) {
      break;
    }
  }
  platform::clearScreen(document::screenOf(s));
  return chosen;
}

}  // namespace quarvel::editors
