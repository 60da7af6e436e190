// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_info.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/common/map_cells.hpp"
#include "editors/common/panel_text.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "rom/chest_contents.hpp"
#include "rom/rom_checks.hpp"
#include "rom/staircase_checks.hpp"
#include "rom/staircase_facing.hpp"
#include "rom/text.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::editors {
namespace {

// Paints the text panel for the active chest or staircase end and runs the key loop that steps a
// chest's contents code. Each draw reads the selection, the cursor and the tables afresh, so after
// a change it is enough to draw again. New text goes straight over the old, and the blanks added
// to some lines erase what a longer text left. Selection indexes pass through wrapIndex before
// they reach a table, but the number on screen is the stored index plus one.
constexpr int TitleRow = 13;
constexpr int IndexRow = 14;
constexpr int PositionRow = 16;
constexpr int PositionColumn = 68;
constexpr int DetailTitleRow = 18;
constexpr int ContentsRow = 19;
constexpr int ContentsNameColumn = 65;
constexpr int PartnerRow = 20;
constexpr int FacingRow = 21;
// Blanks after a text that erase what a longer one left behind.
constexpr std::size_t ContentsBlanks = 16;
// "Pg=5" and 14 blanks cover columns 62 to 79, which takes in the position printed later from
// column 68.
constexpr std::size_t PartnerBlanks = 14;

constexpr int ChooserTopPx = 48;

constexpr int NotesFirstRow = 22;
constexpr int NotesLastRow = 29;

void print(ui::Session& s, int row, int column, std::string_view text) {
  platform::printAt(ui::screenOf(s), row, column, text);
}

std::string positionText(int x, int y) {
  return "X,Y=" + rom::numberText(x) + "," + rom::numberText(y);
}

// The contents come from the selection and not from TreasureTable, so the panel follows the
// chooser before the chest itself is changed.
void drawChestInfo(ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  print(s, TitleRow, ui::PanelColumn, "Treasure Editor");
  print(s, IndexRow, ui::PanelColumn,
        "Chest " + rom::numberText(sel.chestIndex + 1) + "/" +
            rom::numberText(static_cast<std::int32_t>(rom::TreasureCount)));
  print(s, DetailTitleRow, ui::PanelColumn, "Inside Chest:");
  // A code is a byte; the 16-bit form keeps any other value to four digits.
  std::string code = rom::hexText(static_cast<std::uint16_t>(sel.contents));
  // The blanks wipe the old name and so must be printed before the new one. A two-digit code and
  // the dash fill columns 62 to 64, and the name follows at 65.
  print(s, ContentsRow, ui::PanelColumn, code + "-" + std::string(ContentsBlanks, ' '));
  print(s, ContentsRow, ContentsNameColumn, rom::chestContentsName(sel.contents));
}

void drawStairInfo(ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  std::string_view end = sel.tool == ui::StairsDown ? "Down" : "Up";
  print(s, TitleRow, ui::PanelColumn, "Stairs " + std::string(end) + " Editor");
  print(s, IndexRow, ui::PanelColumn,
        "Staircase " + rom::numberText(sel.stairIndex + 1) + "/" +
            rom::numberText(static_cast<std::int32_t>(rom::StaircaseCount)));
  print(s, DetailTitleRow, ui::PanelColumn, "Other Stairs:");
  // The position row shows the active end, so this row gives the opposite end of the same
  // staircase.
  const rom::StairRecord& partner = partnerStair(s);
  print(s, PartnerRow, ui::PanelColumn,
        "Pg=" + rom::numberText(partner.map) + std::string(PartnerBlanks, ' '));
  print(s, PartnerRow, PositionColumn, positionText(partner.x, partner.y));
}

// The words of `text` in lines of at most `width` characters; a longer word is cut.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further blank, find gives npos, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // The 1 counts the joining blank. At width 10, a line of 8 characters still takes a word of 1,
    // while a word of 2 would make 11 and starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::move(line));
    if (!line.empty()) line += ' ';
    // A word of 23 characters at width 10 gives two full lines, and its last 3 characters begin a
    // line that later words can join.
    for (; word.size() > width; word.remove_prefix(width))
      lines.emplace_back(word.substr(0, width));
    line = line.empty() ? std::string(word) : line + std::string(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// What keeps the active object from working in the game; known for Dragon Warrior only.
std::optional<std::string> activeProblem(const ui::Session& s) {
  if (s.edition != rom::RomEdition::DragonWarrior) return std::nullopt;
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  if (sel.tool == ui::Treasure) {
    const auto i =
        static_cast<std::size_t>(wrapIndex(sel.chestIndex, static_cast<int>(rom::TreasureCount)));
    // The first problem found is the one reported. The throne room check runs only for a chest
    // that passed this one, and only when the session has presets to compare with.
    if (auto problem = rom::chestProblem(s.MapBlock, s.TreasureTable, i)) return problem;
    if (s.ThronePresets) return rom::throneChestProblem(s.TreasureTable[i], *s.ThronePresets);
    return std::nullopt;
  }
  const auto j =
      static_cast<std::size_t>(wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)));
  const auto& table = sel.tool == ui::StairsDown ? s.StairsDownTable : s.StairsUpTable;
  // The record is checked by itself first. The second check gets both tables, a flag that is true
  // for the up end, and a reader for the map cells.
  if (auto problem = rom::stairEndProblem(table[j])) return problem;
  return rom::staircaseEndProblem(s.StairsDownTable, s.StairsUpTable, j, sel.tool == ui::StairsUp,
                                  editors::editorCellReader(s));
}

// Row 21: the staircase's arrival facing.
void drawFacing(ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  const bool known = s.edition == rom::RomEdition::DragonWarrior;
  const auto j =
      static_cast<std::size_t>(wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)));
  std::string facing;
  // Chests and other editions leave the text empty, and the padded print then erases the facing of
  // the staircase shown before. Both ends of staircase j share one facing entry.
  if (known && sel.tool != ui::Treasure) {
    facing = "Facing(F): " + std::string(rom::facingName(s.StairFacingTable[j]));
  }
  print(s, FacingRow, ui::PanelColumn, rom::padText(facing, PanelColumns));
}

}  // namespace

void drawSpecialsNotes(ui::Session& s, std::string_view notice) {
  std::vector<std::string> lines = wrapWords(notice, PanelColumns);
  if (auto problem = activeProblem(s)) {
    if (!lines.empty()) lines.emplace_back();
    lines.emplace_back("Problem:");
    for (std::string& line : wrapWords(*problem, PanelColumns)) lines.push_back(std::move(line));
  }
  // All eight rows are written, blank where no line is left, so an earlier message disappears.
  // Lines past the eighth are not shown. A one-line notice with a two-line problem takes five
  // rows: notice, blank, "Problem:" and the two lines.
  for (int row = NotesFirstRow; row <= NotesLastRow; ++row) {
    const auto k = static_cast<std::size_t>(row - NotesFirstRow);
    std::string text = k < lines.size() ? lines[k] : std::string();
    text.resize(PanelColumns, ' ');
    print(s, row, ui::PanelColumn, text);
  }
}

// The result refers into the session's own table, so later edits show through it. Any tool other
// than StairsDown gets the down table, so callers check for Treasure first. A stairIndex of -1
// reads record 50.
const rom::StairRecord& partnerStair(const ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  const auto& table = sel.tool == ui::StairsDown ? s.StairsUpTable : s.StairsDownTable;
  return table[static_cast<std::size_t>(
      wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)))];
}

void drawSpecialsInfo(ui::Session& s) {
  const ui::EditorState& e = s.editor;
  if (e.specialsSelection.tool == ui::Treasure) {
    drawChestInfo(s);
  } else {
    drawStairInfo(s);
  }
  print(s, PositionRow, ui::PanelColumn, "Pg=" + rom::numberText(e.currentMap));
  // The two blanks cover a coordinate that drops from three digits to one, as when x wraps from
  // 119 to 0.
  print(s, PositionRow, PositionColumn, positionText(e.cursorX, e.cursorY) + "  ");
  drawFacing(s);
}

void chooseChestContents(ui::Session& s) {
  // A reference to the live field, so every step shows at the next drawSpecialsInfo.
  std::int16_t& contents = s.editor.specialsSelection.contents;
  const std::int16_t startedWith = contents;

  // Clears the key panel to make room for the chooser's keys. Neither way out draws it again, so
  // that is left to the caller.
  platform::fillBox(ui::screenOf(s), ui::PanelLeftPx, ChooserTopPx, ui::PanelRightPx,
                    ui::PanelBottomPx, 0);
  print(s, 4, ui::PanelColumn, "\x18\x19: Change Contents");
  print(s, 5, ui::PanelColumn, "Enter: Finished");
  print(s, 6, ui::PanelColumn, "ESC: Cancel");

  for (;;) {
    drawSpecialsInfo(s);
    const platform::Event key = platform::waitEvent(s.platform);
    if (key.key == platform::Key::Up) {
      // Codes above the tablet (read from the ROM) step down one at a time.
      contents = static_cast<std::int16_t>(contents - 1);
      // Only -1 wraps to the tablet, so 30 steps up to 29. Going down, any code above the tablet
      // becomes 0, so 30 goes there at once.
      if (contents == -1) contents = rom::TabletCode;
    } else if (key.key == platform::Key::Down) {
      contents = static_cast<std::int16_t>(contents + 1);
      if (contents > rom::TabletCode) contents = 0;
    } else if (key.key == platform::Key::Enter) {
      return;
    } else if (key.key == platform::Key::Esc) {
      // The loop draws before it waits, so the restored code needs a draw of its own here. After
      // Enter the panel already shows the kept code.
      contents = startedWith;
      drawSpecialsInfo(s);
      return;
    }
  }
}

}  // namespace quarvel::editors
