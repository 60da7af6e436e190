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

constexpr int TitleRow = 2;
constexpr int FirstEnemyRow = 4;
constexpr int KeysRow = 11;
constexpr int QuestionRow = 13;
constexpr int LeftColumn = 3;
// Wide enough for the longest name, so a shorter one clears it.
constexpr std::size_t EnemyLineColumns = 40;

constexpr std::array<std::string_view, 2> KeyLines = {
    "Up/Down: Choose an enemy   +/-: Change it",
    "S: Write the group         ESC: Return",
};

// The keys runEnemyGroupScreen's loop acts on, for F1.
constexpr std::array<ui::KeyHelp, 8> GroupKeys = {{
    {platform::key::UpCode, "Previous enemy"},
    {platform::key::DownCode, "Next enemy"},
    {"+", "Next enemy id"},
    {"=", "Next enemy id, as +"},
    {"-", "Previous enemy id"},
    {"S", "Write the group"},
    {"\x1b", "Return (asks to write)"},
    {platform::key::F1Code, "These keys"},
}};
static_assert(ui::helpFits(GroupKeys));

void drawEnemy(document::SharedState& s, const rom::EnemyGroup& group, std::size_t slot,
               std::size_t selected) {
  const int id = group[slot];
  std::string line =
      (slot == selected ? "> " : "  ") + rom::numberText(static_cast<int>(slot) + 1) + "  " +
      rom::hexText(static_cast<std::uint32_t>(id)) + "  " + std::string(rom::enemyName(id));
  line.resize(EnemyLineColumns, ' ');
  platform::printAt(document::screenOf(s), FirstEnemyRow + static_cast<int>(slot), LeftColumn,
                    line);
}

void drawGroup(document::SharedState& s, int row, const rom::EnemyGroup& group,
               std::size_t selected) {
  platform::Screen& scr = document::screenOf(s);
  platform::printAt(scr, TitleRow, LeftColumn, "Enemy group " + rom::numberText(row));
  for (std::size_t slot = 0; slot < group.size(); ++slot) drawEnemy(s, group, slot, selected);
  int keyRow = KeysRow;
  for (std::string_view line : KeyLines) platform::printAt(scr, keyRow++, LeftColumn, line);
}

}  // namespace

void runEnemyGroupScreen(document::SharedState& s, int row) {
  std::optional<rom::EnemyGroup> read = readEnemyGroup(s, row);
  if (!read) {
    platform::playTune(s.platform, s.editor.refusalTune);
    return;
  }
  rom::EnemyGroup inRom = *read;
  rom::EnemyGroup group = inRom;
  std::size_t selected = 0;
  platform::clearScreen(document::screenOf(s));
  drawGroup(s, row, group, selected);
  namespace key = platform::key;
  for (;;) {
    const std::string k = platform::waitKey(s.platform);
    const std::size_t before = selected;
    if (k == key::F1) {
      ui::showKeyHelp(s, "Enemy group", GroupKeys);
    } else if (k == key::Up) {
      selected = (selected + group.size() - 1) % group.size();
    } else if (k == key::Down) {
      selected = (selected + 1) % group.size();
    } else if (k == "+" || k == "=" || k == "-") {
      group[selected] =
          static_cast<std::uint8_t>(rom::steppedEnemyId(group[selected], k == "-" ? -1 : 1));
    } else if (k == "S") {
      if (writeEnemyGroup(s, row, group)) inRom = group;
    } else if (k == std::string(1, key::Esc)) {
      if (group != inRom) {
        platform::printAt(document::screenOf(s), QuestionRow, LeftColumn,
                          "Write the group first? Y/N");
        if (ui::askYesNo(s) == 1) writeEnemyGroup(s, row, group);
      }
      platform::clearScreen(document::screenOf(s));
      return;
    }
    drawEnemy(s, group, before, selected);
    drawEnemy(s, group, selected, selected);
  }
}

}  // namespace quarvel::editors
