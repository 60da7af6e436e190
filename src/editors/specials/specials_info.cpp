// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_info.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/text.hpp"
#include "editors/common/map_cells.hpp"
#include "editors/common/panel_text.hpp"
#include "editors/specials/chest_contents.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "rom/staircase_checks.hpp"
#include "rom/staircase_facing.hpp"
#include "screen/cell_drawing.hpp"

namespace quarvel::specials {
namespace {

constexpr int TitleRow = 13;
constexpr int IndexRow = 14;
constexpr int PositionRow = 16;
constexpr int PositionColumn = 68;
constexpr int DetailTitleRow = 18;
constexpr int ContentsRow = 19;
constexpr int ContentsNameColumn = 65;
constexpr int PartnerRow = 20;
constexpr int FacingRow = 21;
constexpr int ProblemRow = 22;
constexpr int ProblemRows = 3;
// Blanks after a text that erase what a longer one left behind.
constexpr std::size_t ContentsBlanks = 16;
constexpr std::size_t PartnerBlanks = 14;

constexpr int ChooserTopPx = 48;

void print(app::SharedState& s, int row, int column, std::string_view text) {
  platform::printAt(app::screenOf(s), row, column, text);
}

std::string positionText(int x, int y) {
  return "X,Y=" + app::numberText(x) + "," + app::numberText(y);
}

void drawChestInfo(app::SharedState& s) {
  const app::SpecialsSelection& sel = s.editor.specialsSelection;
  print(s, TitleRow, screen::PanelColumn, "Treasure Editor");
  print(s, IndexRow, screen::PanelColumn,
        "Chest " + app::numberText(sel.chestIndex + 1) + "/" +
            app::numberText(static_cast<std::int32_t>(app::TreasureCount)));
  print(s, DetailTitleRow, screen::PanelColumn, "Inside Chest:");
  // A code is a byte; the 16-bit form keeps any other value to four digits.
  std::string code = app::hexText(static_cast<std::uint16_t>(sel.contents));
  print(s, ContentsRow, screen::PanelColumn, code + "-" + std::string(ContentsBlanks, ' '));
  print(s, ContentsRow, ContentsNameColumn, chestContentsName(sel.contents));
}

void drawStairInfo(app::SharedState& s) {
  const app::SpecialsSelection& sel = s.editor.specialsSelection;
  std::string_view end = sel.tool == app::StairsDown ? "Down" : "Up";
  print(s, TitleRow, screen::PanelColumn, "Stairs " + std::string(end) + " Editor");
  print(s, IndexRow, screen::PanelColumn,
        "Staircase " + app::numberText(sel.stairIndex + 1) + "/" +
            app::numberText(static_cast<std::int32_t>(app::StaircaseCount)));
  print(s, DetailTitleRow, screen::PanelColumn, "Other Stairs:");
  const app::StairRecord& partner = partnerStair(s);
  print(s, PartnerRow, screen::PanelColumn,
        "Pg=" + app::numberText(partner.map) + std::string(PartnerBlanks, ' '));
  print(s, PartnerRow, PositionColumn, positionText(partner.x, partner.y));
}

// Row 21: the staircase's arrival facing; rows 22 to 24: the active object's problem, if any.
void drawFacingAndProblem(app::SharedState& s) {
  const app::SpecialsSelection& sel = s.editor.specialsSelection;
  const bool known = s.editor.edition == app::RomEdition::DragonWarrior;
  const bool chest = sel.tool == app::Treasure;
  const auto j =
      static_cast<std::size_t>(wrapIndex(sel.stairIndex, static_cast<int>(app::StaircaseCount)));
  std::string facing;
  if (known && !chest) facing = "Facing(F): " + std::string(rom::facingName(s.StairFacingTable[j]));
  print(s, FacingRow, screen::PanelColumn, app::padText(facing, common::PanelColumns));
  std::optional<std::string> problem;
  if (known && chest && s.ThronePresets) {
    const auto i =
        static_cast<std::size_t>(wrapIndex(sel.chestIndex, static_cast<int>(app::TreasureCount)));
    problem = rom::throneChestProblem(s.TreasureTable[i], *s.ThronePresets);
  } else if (known && !chest) {
    problem = rom::staircaseEndProblem(s.StairsDownTable, s.StairsUpTable, j,
                                       sel.tool == app::StairsUp, common::editorCellReader(s));
  }
  const std::vector<std::string> rows =
      problem ? common::wrapText("Problem: " + *problem) : std::vector<std::string>{};
  for (int k = 0; k < ProblemRows; ++k) {
    const auto row = static_cast<std::size_t>(k);
    print(s, ProblemRow + k, screen::PanelColumn,
          app::padText(row < rows.size() ? rows[row] : "", common::PanelColumns));
  }
}

}  // namespace

const app::StairRecord& partnerStair(const app::SharedState& s) {
  const app::SpecialsSelection& sel = s.editor.specialsSelection;
  const auto& table = sel.tool == app::StairsDown ? s.StairsUpTable : s.StairsDownTable;
  return table[static_cast<std::size_t>(
      wrapIndex(sel.stairIndex, static_cast<int>(app::StaircaseCount)))];
}

void drawSpecialsInfo(app::SharedState& s) {
  const app::EditorState& e = s.editor;
  if (e.specialsSelection.tool == app::Treasure) {
    drawChestInfo(s);
  } else {
    drawStairInfo(s);
  }
  print(s, PositionRow, screen::PanelColumn, "Pg=" + app::numberText(e.currentMap));
  print(s, PositionRow, PositionColumn, positionText(e.cursorX, e.cursorY) + "  ");
  drawFacingAndProblem(s);
}

void chooseChestContents(app::SharedState& s) {
  std::int16_t& contents = s.editor.specialsSelection.contents;
  const std::int16_t startedWith = contents;

  platform::fillBox(app::screenOf(s), screen::PanelLeftPx, ChooserTopPx, screen::PanelRightPx,
                    screen::PanelBottomPx, 0);
  print(s, 4, screen::PanelColumn, "\x18\x19: Change Contents");
  print(s, 5, screen::PanelColumn, "Enter: Finished");
  print(s, 6, screen::PanelColumn, "ESC: Cancel");

  for (;;) {
    drawSpecialsInfo(s);
    const std::string key = platform::waitKey(s.platform);
    if (key == platform::key::Up) {
      // Codes above the tablet (read from the ROM) step down one at a time.
      contents = static_cast<std::int16_t>(contents - 1);
      if (contents == -1) contents = TabletCode;
    } else if (key == platform::key::Down) {
      contents = static_cast<std::int16_t>(contents + 1);
      if (contents > TabletCode) contents = 0;
    } else if (key == std::string(1, platform::key::Enter)) {
      return;
    } else if (key == std::string(1, platform::key::Esc)) {
      contents = startedWith;
      drawSpecialsInfo(s);
      return;
    }
  }
}

}  // namespace quarvel::specials
