// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/music/music_editor.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editors/common/bottom_line.hpp"
#include "platform/files/file_io.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/song_names.hpp"
#include "rom/text.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/error_report.hpp"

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

std::int64_t songOffset(const ui::Session& s) {
  return rom::songOffset(s.edition, s.editor.currentMap);
}

int readSong(ui::Session& s) {
  constexpr std::string_view where = "runMusicEditor reading the song";
  std::array<std::uint8_t, 1> song{};
  const platform::FileResult<platform::File> rom = platform::openFile(s.romName, where);
  ui::reportError(s.platform, rom.error);
  ui::reportError(s.platform,
                  platform::readBlock(s.files, rom.value, songOffset(s), song, where).error);
  return song[0];
}

bool writeSong(ui::Session& s, std::int16_t map, int value) {
  constexpr std::string_view where = "runMusicEditor writing the song";
  const std::array<std::uint8_t, 1> song = {static_cast<std::uint8_t>(value)};
  const platform::ByteWrite write{rom::songOffset(s.edition, map), song};
  return !ui::reportError(s.platform,
                          platform::writeRanges(s.files, s.romName, {&write, 1}, where));
}

void clearPanel(ui::Session& s) {
  platform::fillBox(ui::screenOf(s), ui::PanelLeftPx, PanelTopPx, ui::PanelRightPx,
                    ui::PanelBottomPx, 0);
}

void drawSong(ui::Session& s, int value) {
  platform::Screen& scr = ui::screenOf(s);
  platform::printAt(scr, ValueRow, ui::PanelColumn,
                    "Song " + rom::numberText(value) + "/255" + std::string(ValueBlanks, ' '));
  platform::printAt(
      scr, NameRow, ui::PanelColumn,
      rom::hexText(static_cast<std::uint32_t>(value)) + "-" + std::string(NameBlanks, ' '));
  platform::printAt(scr, NameRow, NameColumn, rom::songName(value));
}

// What a key of the music editor does to the song value, and whether the editor goes on.
enum class MusicNext { Stay, Write, Cancel };
using MusicAction = MusicNext (*)(ui::Session& s, int& value);

// A step of the value, kept inside 0..255.
template <int Step>
MusicNext stepSong(ui::Session&, int& value) {
  value = (value + Step + SongValues) % SongValues;
  return MusicNext::Stay;
}

MusicNext finish(ui::Session&, int&) {
  return MusicNext::Write;
}

MusicNext cancel(ui::Session&, int&) {
  return MusicNext::Cancel;
}

MusicNext showHelp(ui::Session& s, int&);

constexpr int Panel = ui::PanelColumn;

// Every key of the editor, in the order the help lists them.
constexpr std::array<ui::Binding<MusicAction>, 7> MusicBindings = {{
    {platform::Key::Up, {4, Panel, "\x18\x19: Change Song"}, "Previous song", stepSong<-1>},
    {platform::Key::Down, {}, "Next song", stepSong<1>},
    {platform::Key::PageUp,
     {5, Panel, "Pg \x18\x19: Inc/Dec 10"},
     "Back hexadecimal 10",
     stepSong<-PageStep>},
    {platform::Key::PageDown, {}, "On hexadecimal 10", stepSong<PageStep>},
    {"\r", {6, Panel, "Enter: Finished"}, "Write the song, return", finish},
    {"\x1b", {7, Panel, "ESC: Cancel"}, "Return, song unchanged", cancel},
    {platform::Key::F1, {}, "These keys", showHelp},
}};
static_assert(ui::helpFits(MusicBindings));

MusicNext showHelp(ui::Session& s, int&) {
  ui::showKeyHelp(s, "Music editor", MusicBindings);
  return MusicNext::Stay;
}

void drawKeys(ui::Session& s) {
  platform::Screen& scr = ui::screenOf(s);
  ui::drawPanelLabels(scr, MusicBindings, Panel);
  platform::printAt(scr, 13, Panel, "Music Editor");
}

}  // namespace

void runMusicEditor(ui::Session& s) {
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
    const platform::Event key = platform::waitEvent(s.platform);
    const auto* binding = ui::findBinding(MusicBindings, key);
    const MusicNext next = binding != nullptr ? binding->action(s, value) : MusicNext::Stay;
    if (next == MusicNext::Cancel) {
      clearPanel(s);
      return;
    }
    if (next == MusicNext::Write) break;
  }
  platform::printAt(ui::screenOf(s), WritingRow, ui::PanelColumn,
                    "Music=" + rom::hexText(static_cast<std::uint32_t>(value)));
  const std::int16_t map = s.editor.currentMap;
  if (writeSong(s, map, value) && value != before) {
    document::recordStep(s.journal[document::mapHistory(map)],
                         {{{document::EditTarget::SongByte, 0, static_cast<std::int16_t>(before),
                            static_cast<std::int16_t>(value)}}});
  }
  clearPanel(s);
}

bool writeSongByte(ui::Session& s, std::int16_t map, std::int16_t value) {
  if (rom::findMap(map) == nullptr) return false;
  return writeSong(s, map, value);
}

}  // namespace quarvel::editors
