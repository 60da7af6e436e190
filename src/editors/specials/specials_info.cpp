// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_info.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/help_screen.hpp"

namespace quarvel::editors {
namespace {

// These are text rows and columns, as print takes them. Rows 13 to 21 hold the facts about the
// active object, and the notes start right below.
constexpr int TitleRow = 13;
constexpr int IndexRow = 14;
constexpr int PositionRow = 16;
constexpr int PositionColumn = 68;
constexpr int DetailTitleRow = 18;
constexpr int ContentsRow = 19;
// The panel starts at column 62, so a two-digit code and its dash fill columns 62 to 64 and the
// name follows directly.
constexpr int ContentsNameColumn = 65;
constexpr int PartnerRow = 20;
constexpr int FacingRow = 21;
// Blanks after a text that erase what a longer one left behind.
constexpr std::size_t ContentsBlanks = 16;
// Runs past PositionColumn, so it also erases the old coordinates on that row.
constexpr std::size_t PartnerBlanks = 14;

// In pixels, unlike the rows above, because fillBox takes pixel edges.
constexpr int ChooserTopPx = 48;

// Eight rows in all. Lines that don't fit are dropped.
constexpr int NotesFirstRow = 22;
constexpr int NotesLastRow = 29;

void print(platform::Platform& p, int row, int column, std::string_view text) {
  platform::printAt(p.screen, row, column, text);
}

// Adds no trailing blanks, so a caller that prints over a longer position has to erase the rest
// itself.
std::string positionText(int x, int y) {
  return "X,Y=" + rom::numberText(x) + "," + rom::numberText(y);
}

// Indexes count from 0 and are shown from 1, so chestIndex 0 reads "Chest 1/31".
void drawChestInfo(platform::Platform& p, ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  print(p, TitleRow, ui::PanelColumn, "Treasure Editor");
  print(p, IndexRow, ui::PanelColumn,
        "Chest " + rom::numberText(sel.chestIndex + 1) + "/" +
            rom::numberText(static_cast<std::int32_t>(rom::TreasureCount)));
  print(p, DetailTitleRow, ui::PanelColumn, "Inside Chest:");
  // A code is a byte; the 16-bit form keeps any other value to four digits.
  std::string code = rom::hexText(static_cast<std::uint16_t>(sel.contents));
  // The blanks cover the name's columns, so this has to come before the name is printed. The other
  // way round they would erase it.
  print(p, ContentsRow, ui::PanelColumn, code + "-" + std::string(ContentsBlanks, ' '));
  print(p, ContentsRow, ContentsNameColumn, rom::chestContentsName(sel.contents));
}

// Used for both staircase tools. Any tool other than StairsDown is labelled "Up", so the caller
// has to sort out Treasure first.
void drawStairInfo(platform::Platform& p, ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  std::string_view end = sel.tool == ui::StairsDown ? "Down" : "Up";
  print(p, TitleRow, ui::PanelColumn, "Stairs " + std::string(end) + " Editor");
  print(p, IndexRow, ui::PanelColumn,
        "Staircase " + rom::numberText(sel.stairIndex + 1) + "/" +
            rom::numberText(static_cast<std::int32_t>(rom::StaircaseCount)));
  print(p, DetailTitleRow, ui::PanelColumn, "Other Stairs:");
  const rom::StairRecord& partner = partnerStair(s);
  print(p, PartnerRow, ui::PanelColumn,
        "Pg=" + rom::numberText(partner.map) + std::string(PartnerBlanks, ' '));
  // Has to follow the "Pg=" text, whose trailing blanks reach over these columns.
  print(p, PartnerRow, PositionColumn, positionText(partner.x, partner.y));
}

// The words of `text` in lines of at most `width` characters; a longer word is cut.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  // With width 5, "ab cde fghijkl" gives "ab", "cde", "fghij" and "kl": "cde" would need 2+1+3 = 6
  // columns, and the seven-letter word is cut after five. Empty text gives no lines at all, which
  // drawSpecialsNotes relies on.
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without another space, find returns npos and min turns that into the end of the text. The
    // last word is then taken whole and the loop ends.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::move(line));
    if (!line.empty()) line += ' ';
    // A word this long never fits behind others, so the line before it is already stored and the
    // pieces stay in reading order. The strict comparison leaves at least one character over: ten
    // letters at width 5 store one piece and keep five.
    for (; word.size() > width; word.remove_prefix(width))
      lines.emplace_back(word.substr(0, width));
    line = line.empty() ? std::string(word) : line + std::string(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// What keeps the active object from working in the game; known for Dragon Warrior only.
std::optional<std::string> activeProblem(const ui::Session& s) {
  // The checks run in order and the first problem found is the one returned, so the panel names
  // one problem at a time.
  if (s.edition != rom::RomEdition::DragonWarrior) return std::nullopt;
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  if (sel.tool == ui::Treasure) {
    const auto i =
        static_cast<std::size_t>(wrapIndex(sel.chestIndex, static_cast<int>(rom::TreasureCount)));
    if (auto problem = rom::chestProblem(s.MapBlock, s.TreasureTable, i)) return problem;
    // Compared with the throne room presets only when the session has them and the chest passed
    // its own check.
    if (s.ThronePresets) return rom::throneChestProblem(s.TreasureTable[i], *s.ThronePresets);
    return std::nullopt;
  }
  const auto j =
      static_cast<std::size_t>(wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)));
  const auto& table = sel.tool == ui::StairsDown ? s.StairsDownTable : s.StairsUpTable;
  // This end is checked by itself first, then together with its partner at the same index in the
  // other table.
  if (auto problem = rom::stairEndProblem(table[j])) return problem;
  return rom::staircaseEndProblem(s.StairsDownTable, s.StairsUpTable, j, sel.tool == ui::StairsUp,
                                  editors::editorCellReader(s));
}

// Row 21: the staircase's arrival facing.
void drawFacing(platform::Platform& p, ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  const bool known = s.edition == rom::RomEdition::DragonWarrior;
  const auto j =
      static_cast<std::size_t>(wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)));
  std::string facing;
  // StairFacingTable is read only for Dragon Warrior and only for staircases. Otherwise the text
  // stays empty.
  if (known && sel.tool != ui::Treasure) {
    facing = "Facing(F): " + std::string(rom::facingName(s.StairFacingTable[j]));
  }
  // An empty text is printed as blanks, which removes the facing of a staircase shown earlier.
  print(p, FacingRow, ui::PanelColumn, rom::padText(facing, PanelColumns));
}

// What a key of the contents chooser does to the contents code.
enum class ChooserNext { Stay, Keep, PutBack, Help };
using ChooserAction = ChooserNext (*)(std::int16_t& contents);

// Codes above the tablet (read from the ROM) step down one at a time.
ChooserNext previousContents(std::int16_t& contents) {
  // Only the step down from 0 gives -1, and that wraps round to the tablet.
  contents = static_cast<std::int16_t>(contents - 1);
  if (contents == -1) contents = rom::TabletCode;
  return ChooserNext::Stay;
}

// Wraps from the tablet to 0. A code above the tablet also goes to 0 here, while previousContents
// walks it down.
ChooserNext nextContents(std::int16_t& contents) {
  contents = static_cast<std::int16_t>(contents + 1);
  if (contents > rom::TabletCode) contents = 0;
  return ChooserNext::Stay;
}

// Makes key actions that leave the contents alone and just report a fixed result, so Enter, ESC
// and F1 fit the same table as the arrows.
template <ChooserNext Next>
ChooserNext answer(std::int16_t&) {
  return Next;
}

constexpr int Panel = ui::PanelColumn;

// Every key of the chooser, in the order the help lists them.
constexpr std::array<ui::Binding<ChooserAction>, 5> ChooserBindings = {{
    {platform::Key::Up,
     {4, Panel, "\x18\x19: Change Contents"},
     "Previous contents",
     previousContents},
    {platform::Key::Down, {}, "Next contents", nextContents},
    {"\r", {5, Panel, "Enter: Finished"}, "Keep the contents", answer<ChooserNext::Keep>},
    {"\x1b", {6, Panel, "ESC: Cancel"}, "Put the old contents back", answer<ChooserNext::PutBack>},
    {platform::Key::F1, {}, "These keys", answer<ChooserNext::Help>},
}};
static_assert(ui::helpFits(ChooserBindings));

// Edits the selection's contents in place, so the info panel shows every step. Keeping the choice
// therefore only closes the screen, while cancelling has to write the old code back.
class ContentsChooser final : public ui::ModalScreen {
 public:
  // Clears the panel from ChooserTopPx down and draws the key labels once. The info text comes
  // back with draw, which doesn't repeat the labels.
  explicit ContentsChooser(platform::Platform& p, ui::Session& s)
      : startedWith_(s.editor.specialsSelection.contents) {
    platform::fillBox(p.screen, ui::PanelLeftPx, ChooserTopPx, ui::PanelRightPx, ui::PanelBottomPx,
                      0);
    ui::drawPanelLabels(p.screen, ChooserBindings, Panel);
  }

  void draw(platform::Platform& p, ui::Session& s) override { drawSpecialsInfo(p, s); }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s,
                         const platform::Event& event) override {
    std::int16_t& contents = s.editor.specialsSelection.contents;
    const auto* binding = ui::findBinding(ChooserBindings, event);
    // A key without a binding counts as Stay and changes nothing.
    switch (binding != nullptr ? binding->action(contents) : ChooserNext::Stay) {
      case ChooserNext::Stay:
        return ui::stayOnScreen();
      case ChooserNext::Help:
        return ui::openOver(ui::makeHelpScreen(p, s, "Chest contents", ChooserBindings));
      case ChooserNext::Keep:
        return ui::closeScreen();
      case ChooserNext::PutBack:
        contents = startedWith_;
        // Redrawn before closing so that the panel shows the restored code, not the last one
        // tried.
        drawSpecialsInfo(p, s);
        return ui::closeScreen();
    }
    return ui::stayOnScreen();
  }

 private:
  std::int16_t startedWith_;
};

}  // namespace

// A notice of two lines takes rows 22 and 23, row 24 stays blank, "Problem:" stands on row 25 and
// its text starts on row 26. Without a notice, "Problem:" moves up to row 22.
void drawSpecialsNotes(platform::Platform& p, ui::Session& s, std::string_view notice) {
  std::vector<std::string> lines = wrapWords(notice, PanelColumns);
  if (auto problem = activeProblem(s)) {
    if (!lines.empty()) lines.emplace_back();
    lines.emplace_back("Problem:");
    for (std::string& line : wrapWords(*problem, PanelColumns)) lines.push_back(std::move(line));
  }
  // Writes every row, used or not, so that older and longer notes disappear.
  for (int row = NotesFirstRow; row <= NotesLastRow; ++row) {
    const auto k = static_cast<std::size_t>(row - NotesFirstRow);
    std::string text = k < lines.size() ? lines[k] : std::string();
    text.resize(PanelColumns, ' ');
    print(p, row, ui::PanelColumn, text);
  }
}

// Both ends of a staircase share one index, so the partner is the same entry in the opposite
// table. The result refers into the session's table and is no copy: later edits to that entry show
// through it.
const rom::StairRecord& partnerStair(const ui::Session& s) {
  const ui::SpecialsSelection& sel = s.editor.specialsSelection;
  const auto& table = sel.tool == ui::StairsDown ? s.StairsUpTable : s.StairsDownTable;
  return table[static_cast<std::size_t>(
      wrapIndex(sel.stairIndex, static_cast<int>(rom::StaircaseCount)))];
}

void drawSpecialsInfo(platform::Platform& p, ui::Session& s) {
  const ui::EditorState& e = s.editor;
  if (e.specialsSelection.tool == ui::Treasure) {
    drawChestInfo(p, s);
  } else {
    drawStairInfo(p, s);
  }
  // Map and position come from the editor's cursor, not from the object's table entry.
  print(p, PositionRow, ui::PanelColumn, "Pg=" + rom::numberText(e.currentMap));
  // The two blanks cover a shorter position: going from 10,10 to 9,9 leaves two characters behind.
  print(p, PositionRow, PositionColumn, positionText(e.cursorX, e.cursorY) + "  ");
  // Called for chests too, since it is what blanks the facing row.
  drawFacing(p, s);
}

std::unique_ptr<ui::ModalScreen> openChestContentsChooser(platform::Platform& p, ui::Session& s) {
  return std::make_unique<ContentsChooser>(p, s);
}

// Runs the chooser in its own loop and returns once it closes. The outcome is left in the
// selection's contents; the chooser itself doesn't touch TreasureTable.
void chooseChestContents(platform::Platform& p, ui::Session& s) {
  ContentsChooser chooser(p, s);
  ui::runScreens(p, s, chooser);
}

}  // namespace quarvel::editors
