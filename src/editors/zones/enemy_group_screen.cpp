// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/zones/enemy_group_screen.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "editors/zones/zone_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/help_screen.hpp"
#include "ui/rom_dialogue.hpp"

namespace quarvel::editors {
namespace {

// Edits one enemy group in memory and writes it back to the ROM file on request.
// openEnemyGroupScreen reads the row before it builds a GroupScreen, which holds two copies of it:
// group takes the edits, inRom is what they are compared with. onEvent looks the key up in
// GroupBindings and runs its action on the shared GroupState; the ScreenStep it returns tells the
// screen loop to stay, close or open another screen. Leaving with edits takes two steps: leave
// opens the Y/N question, and onReturn finishes through leaveAsAnswered.
constexpr int TitleRow = 2;
constexpr int FirstEnemyRow = 4;
constexpr int KeysRow = 11;
constexpr int QuestionRow = 13;
constexpr int LeftColumn = 3;
// The second key of each key line.
constexpr int RightKeyColumn = 30;
// Wide enough for the longest name, so a shorter one clears it.
constexpr std::size_t EnemyLineColumns = 40;

// The screen's state while it runs: the group as the ROM holds it and as edited.
struct GroupState {
  platform::Platform& p;
  ui::Session& s;
  int row = 0;
  // Moves up to group only after a successful write, so a failed one still counts as unwritten.
  rom::EnemyGroup inRom{};
  rom::EnemyGroup group{};
  std::size_t selected = 0;
  // Set while "Write the group first?" is asked; whether the answer was Y.
  bool leaving = false;
  bool write = false;
};

using GroupAction = ui::ScreenStep (*)(GroupState& g);

ui::ScreenStep previousEnemy(GroupState& g) {
  // Adding size - 1 instead of subtracting 1 keeps the unsigned index from going below zero: with
  // five enemies, slot 0 gives (0 + 4) % 5 = 4.
  g.selected = (g.selected + g.group.size() - 1) % g.group.size();
  return ui::stayOnScreen();
}

ui::ScreenStep nextEnemy(GroupState& g) {
  g.selected = (g.selected + 1) % g.group.size();
  return ui::stayOnScreen();
}

template <int Step>
ui::ScreenStep stepEnemyId(GroupState& g) {
  // Changes the copy in memory; the file keeps its byte until S, or Y on the way out.
  g.group[g.selected] = static_cast<std::uint8_t>(rom::steppedEnemyId(g.group[g.selected], Step));
  return ui::stayOnScreen();
}

ui::ScreenStep writeGroup(GroupState& g) {
  if (writeEnemyGroup(g.p, g.s, g.row, g.group)) g.inRom = g.group;
  return ui::stayOnScreen();
}

// Reached straight from leave when nothing differs, with write still false, or from onReturn once
// the question is answered.
ui::ScreenStep leaveAsAnswered(GroupState& g) {
  if (g.write) writeEnemyGroup(g.p, g.s, g.row, g.group);
  platform::clearScreen(g.p.screen);
  return ui::closeScreen();
}

// ESC asks first when the group differs from the ROM.
ui::ScreenStep leave(GroupState& g) {
  if (g.group == g.inRom) return leaveAsAnswered(g);
  platform::printAt(g.p.screen, QuestionRow, LeftColumn, "Write the group first? Y/N");
  // Tells onReturn that the screen closing next is the question and not the help.
  g.leaving = true;
  return ui::openOver(ui::openYesNo(g.write));
}

// Declared ahead because GroupBindings names it and its body reads GroupBindings.
ui::ScreenStep showHelp(GroupState& g);

// Every key of the screen, in the order the help lists them.
constexpr std::array<ui::Binding<GroupAction>, 8> GroupBindings = {{
    {platform::Key::Up,
     {KeysRow, LeftColumn, "Up/Down: Choose an enemy   "},
     "Previous enemy",
     previousEnemy},
    {platform::Key::Down, {}, "Next enemy", nextEnemy},
    {"+", {KeysRow, RightKeyColumn, "+/-: Change it"}, "Next enemy id", stepEnemyId<1>},
    {"=", {}, "Next enemy id, as +", stepEnemyId<1>},
    {"-", {}, "Previous enemy id", stepEnemyId<-1>},
    {"S", {KeysRow + 1, LeftColumn, "S: Write the group         "}, "Write the group", writeGroup},
    {"\x1b", {KeysRow + 1, RightKeyColumn, "ESC: Return"}, "Return (asks to write)", leave},
    {platform::Key::F1, {}, "These keys", showHelp},
}};
static_assert(ui::helpFits(GroupBindings));

ui::ScreenStep showHelp(GroupState& g) {
  return ui::openOver(ui::makeHelpScreen(g.p, g.s, "Enemy group", GroupBindings));
}

// Both markers are two characters wide, so the columns stay in place when the selection moves.
// Slot 0 is shown as 1 on row 4, slot 4 as 5 on row 8.
void drawEnemy(platform::Platform& p, const rom::EnemyGroup& group, std::size_t slot,
               std::size_t selected) {
  const int id = group[slot];
  std::string line =
      (slot == selected ? "> " : "  ") + rom::numberText(static_cast<int>(slot) + 1) + "  " +
      rom::hexText(static_cast<std::uint32_t>(id)) + "  " + std::string(rom::enemyName(id));
  line.resize(EnemyLineColumns, ' ');
  platform::printAt(p.screen, FirstEnemyRow + static_cast<int>(slot), LeftColumn, line);
}

void drawGroup(platform::Platform& p, int row, const rom::EnemyGroup& group, std::size_t selected) {
  platform::Screen& scr = p.screen;
  platform::printAt(scr, TitleRow, LeftColumn, "Enemy group " + rom::numberText(row));
  for (std::size_t slot = 0; slot < group.size(); ++slot) drawEnemy(p, group, slot, selected);
  ui::drawPanelLabels(scr, GroupBindings, LeftColumn);
}

class GroupScreen final : public ui::ModalScreen {
 public:
  GroupScreen(platform::Platform& p, ui::Session& s, int row, const rom::EnemyGroup& read)
      : g_{p, s, row, read, read} {
    platform::clearScreen(p.screen);
    drawGroup(p, row, g_.group, g_.selected);
  }

  void draw(platform::Platform&, ui::Session&) override {}

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session&,
                         const platform::Event& event) override {
    // Taken before the action runs, so that the line the marker leaves can be redrawn without it.
    const std::size_t before = g_.selected;
    const auto* binding = ui::findBinding(GroupBindings, event);
    ui::ScreenStep step = binding != nullptr ? binding->action(g_) : ui::stayOnScreen();
    // After a close the screen has already been cleared, and a line drawn now would stay on it.
    // For + and - both calls redraw the same line with its new id.
    if (!step.close && !g_.leaving) {
      drawEnemy(p, g_.group, before, g_.selected);
      drawEnemy(p, g_.group, g_.selected, g_.selected);
    }
    return step;
  }

  ui::ScreenStep onReturn(platform::Platform&, ui::Session&, ui::ModalScreen&) override {
    return g_.leaving ? leaveAsAnswered(g_) : ui::stayOnScreen();
  }

 private:
  GroupState g_;
};

}  // namespace

std::unique_ptr<ui::ModalScreen> openEnemyGroupScreen(platform::Platform& p, ui::Session& s,
                                                      int row) {
  // Read before the constructor clears the screen, so a refused row leaves the caller's picture
  // standing.
  std::optional<rom::EnemyGroup> read = readEnemyGroup(p, s, row);
  if (!read) {
    platform::playTune(p, s.editor.refusalTune);
    return nullptr;
  }
  return std::make_unique<GroupScreen>(p, s, row, *read);
}

void runEnemyGroupScreen(platform::Platform& p, ui::Session& s, int row) {
  if (auto screen = openEnemyGroupScreen(p, s, row)) ui::runScreens(p, s, *screen);
}

}  // namespace quarvel::editors
