// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/zones/enemy_group_screen.hpp"

#include <array>
#include <string>
#include <string_view>

#include "editors/zones/zone_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/rom_dialogue.hpp"

namespace quarvel::editors {
namespace {

// Shows one row of enemy group ids on a cleared screen and lets the keys change them. The loop in
// runEnemyGroupScreen waits for an event, finds its binding and runs the action on a GroupScreen,
// which holds both the group as read and the edited copy. Edits stay in memory until S, or a yes
// when leaving. After an action that stays, only the lines of the old and the new selection are
// drawn again, so an action that changes other slots would leave them stale on screen.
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
struct GroupScreen {
  ui::Session& s;
  int row = 0;
  // Set from the first read and moved on only by a write that succeeded; differing from `group` is
  // what counts as unwritten changes.
  rom::EnemyGroup inRom{};
  rom::EnemyGroup group{};
  std::size_t selected = 0;
};

enum class GroupNext { Stay, Leave };
using GroupAction = GroupNext (*)(GroupScreen& g);

GroupNext previousEnemy(GroupScreen& g) {
  // The index is unsigned, so size - 1 is added instead of subtracting 1: from slot 0 of five, (0
  // + 4) % 5 gives 4, the last one.
  g.selected = (g.selected + g.group.size() - 1) % g.group.size();
  return GroupNext::Stay;
}

GroupNext nextEnemy(GroupScreen& g) {
  g.selected = (g.selected + 1) % g.group.size();
  return GroupNext::Stay;
}

template <int Step>
GroupNext stepEnemyId(GroupScreen& g) {
  g.group[g.selected] = static_cast<std::uint8_t>(rom::steppedEnemyId(g.group[g.selected], Step));
  return GroupNext::Stay;
}

GroupNext writeGroup(GroupScreen& g) {
  // A failed write leaves inRom as it was, so leaving still asks.
  if (writeEnemyGroup(g.s, g.row, g.group)) g.inRom = g.group;
  return GroupNext::Stay;
}

GroupNext leave(GroupScreen& g) {
  if (g.group != g.inRom) {
    platform::printAt(ui::screenOf(g.s), QuestionRow, LeftColumn, "Write the group first? Y/N");
    // Any answer but 1 drops the edits.
    if (ui::askYesNo(g.s) == 1) writeEnemyGroup(g.s, g.row, g.group);
  }
  platform::clearScreen(ui::screenOf(g.s));
  return GroupNext::Leave;
}

// Declared ahead because the table names showHelp and showHelp reads the table.
GroupNext showHelp(GroupScreen& g);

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

GroupNext showHelp(GroupScreen& g) {
  ui::showKeyHelp(g.s, "Enemy group", GroupBindings);
  return GroupNext::Stay;
}

void drawEnemy(ui::Session& s, const rom::EnemyGroup& group, std::size_t slot,
               std::size_t selected) {
  const int id = group[slot];
  // Slots count from 0 but are shown from 1: slot 0, when selected, starts its line with "> 1".
  std::string line =
      (slot == selected ? "> " : "  ") + rom::numberText(static_cast<int>(slot) + 1) + "  " +
      rom::hexText(static_cast<std::uint32_t>(id)) + "  " + std::string(rom::enemyName(id));
  line.resize(EnemyLineColumns, ' ');
  platform::printAt(ui::screenOf(s), FirstEnemyRow + static_cast<int>(slot), LeftColumn, line);
}

void drawGroup(ui::Session& s, int row, const rom::EnemyGroup& group, std::size_t selected) {
  platform::Screen& scr = ui::screenOf(s);
  platform::printAt(scr, TitleRow, LeftColumn, "Enemy group " + rom::numberText(row));
  for (std::size_t slot = 0; slot < group.size(); ++slot) drawEnemy(s, group, slot, selected);
  ui::drawPanelLabels(scr, GroupBindings, LeftColumn);
}

}  // namespace

void runEnemyGroupScreen(ui::Session& s, int row) {
  // Read before anything is drawn, so a refused row leaves the caller's screen standing.
  std::optional<rom::EnemyGroup> read = readEnemyGroup(s, row);
  if (!read) {
    platform::playTune(s.platform, s.editor.refusalTune);
    return;
  }
  GroupScreen g{s, row, *read, *read};
  platform::clearScreen(ui::screenOf(s));
  drawGroup(s, row, g.group, g.selected);
  for (;;) {
    const platform::Event k = platform::waitEvent(s.platform);
    // Up and Down change `selected`, so the old slot is kept to wipe its "> " marker below.
    const std::size_t before = g.selected;
    const auto* binding = ui::findBinding(GroupBindings, k);
    // leave has already cleared the screen; returning here keeps the enemy lines from being drawn
    // on it again.
    if (binding != nullptr && binding->action(g) == GroupNext::Leave) return;
    drawEnemy(s, g.group, before, g.selected);
    drawEnemy(s, g.group, g.selected, g.selected);
  }
}

}  // namespace quarvel::editors
