// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/music/music_editor.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editors/common/bottom_line.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/song_names.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::editors {
namespace {

constexpr int PanelTopPx = 48;
constexpr int ValueRow = 14;
constexpr int NameRow = 15;
constexpr int NameColumn = 65;
constexpr int WritingRow = 24;
constexpr int SongValues = 256;
// Page Up and Page Down step by hexadecimal 10, as the name row shows the value in hexadecimal.
constexpr int PageStep = 16;
// Blanks after a text that erase what a longer one left behind.
constexpr std::size_t ValueBlanks = 2;
constexpr std::size_t NameBlanks = 16;

std::int64_t songOffset(const document::SharedState& s) {
  return rom::songOffset(s.editor.edition, s.editor.currentMap);
}

int readSong(document::SharedState& s) {
  constexpr std::string_view where = "runMusicEditor reading the song";
  std::array<std::uint8_t, 1> song{};
  platform::File rom = platform::openFile(s.platform, s.editor.romName, where);
  platform::readBlock(s.platform, rom, songOffset(s), song, where);
  return song[0];
}

bool writeSong(document::SharedState& s, std::int16_t map, int value) {
  constexpr std::string_view where = "runMusicEditor writing the song";
  const std::array<std::uint8_t, 1> song = {static_cast<std::uint8_t>(value)};
  const platform::ByteWrite write{rom::songOffset(s.editor.edition, map), song};
  return platform::writeRanges(s.platform, s.editor.romName, {&write, 1}, where);
}

void clearPanel(document::SharedState& s) {
  platform::fillBox(document::screenOf(s), ui::PanelLeftPx, PanelTopPx, ui::PanelRightPx,
                    ui::PanelBottomPx, 0);
}

void drawKeys(document::SharedState& s) {
  platform::Screen& scr = document::screenOf(s);
  platform::printAt(scr, 4, ui::PanelColumn, "\x18\x19: Change Song");
  platform::printAt(scr, 5, ui::PanelColumn, "Pg \x18\x19: Inc/Dec 10");
  platform::printAt(scr, 6, ui::PanelColumn, "Enter: Finished");
  platform::printAt(scr, 7, ui::PanelColumn, "ESC: Cancel");
  platform::printAt(scr, 13, ui::PanelColumn, "Music Editor");
}

void drawSong(document::SharedState& s, int value) {
  platform::Screen& scr = document::screenOf(s);
  platform::printAt(scr, ValueRow, ui::PanelColumn,
                    "Song " + rom::numberText(value) + "/255" + std::string(ValueBlanks, ' '));
  platform::printAt(
      scr, NameRow, ui::PanelColumn,
      rom::hexText(static_cast<std::uint32_t>(value)) + "-" + std::string(NameBlanks, ' '));
  platform::printAt(scr, NameRow, NameColumn, rom::songName(value));
}

// The keys runMusicEditor's loop acts on, for F1.
constexpr std::array<ui::KeyHelp, 7> MusicKeys = {{
    {platform::key::UpCode, "Previous song"},
    {platform::key::DownCode, "Next song"},
    {platform::key::PageUpCode, "Back hexadecimal 10"},
    {platform::key::PageDownCode, "On hexadecimal 10"},
    {"\r", "Write the song, return"},
    {"\x1b", "Return, song unchanged"},
    {platform::key::F1Code, "These keys"},
}};
static_assert(ui::helpFits(MusicKeys));

bool isKey(const std::string& key, char code) {
  return key.size() == 1 && key[0] == code;
}

// The value after one key, kept inside 0..255.
int steppedSong(int value, const std::string& key) {
  int step = 0;
  if (key == platform::key::Up) step = -1;
  if (key == platform::key::Down) step = 1;
  if (key == platform::key::PageUp) step = -PageStep;
  if (key == platform::key::PageDown) step = PageStep;
  return (value + step + SongValues) % SongValues;
}

}  // namespace

void runMusicEditor(document::SharedState& s) {
  // Only the catalogue's maps have a song byte. A map number taken from the ROM's chest or
  // staircase tables may be anything up to 255, and the byte at that distance is no song's.
  if (rom::findMap(s.editor.currentMap) == nullptr) {
    editors::refuse(s, "Map " + rom::numberText(s.editor.currentMap) + " has no song byte");
    clearPanel(s);
    return;
  }
  const int before = readSong(s);
  int value = before;
  clearPanel(s);
  drawKeys(s);
  for (;;) {
    drawSong(s, value);
    const std::string key = platform::waitKey(s.platform);
    if (isKey(key, platform::key::Esc)) {
      clearPanel(s);
      return;
    }
    if (isKey(key, platform::key::Enter)) break;
    if (key == platform::key::F1) {
      ui::showKeyHelp(s, "Music editor", MusicKeys);
      continue;
    }
    value = steppedSong(value, key);
  }
  platform::printAt(document::screenOf(s), WritingRow, ui::PanelColumn,
                    "Music=" + rom::hexText(static_cast<std::uint32_t>(value)));
  const std::int16_t map = s.editor.currentMap;
  if (writeSong(s, map, value) && value != before) {
    document::recordStep(s.journal[document::mapHistory(map)],
                         {{{document::EditTarget::SongByte, 0, static_cast<std::int16_t>(before),
                            static_cast<std::int16_t>(value)}}});
  }
  clearPanel(s);
}

bool writeSongByte(document::SharedState& s, std::int16_t map, std::int16_t value) {
  if (rom::findMap(map) == nullptr) return false;
  return writeSong(s, map, value);
}

}  // namespace quarvel::editors
