// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/music/music_editor.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/journal_steps.hpp"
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
#include "ui/help_screen.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::editors {
namespace {

// Lets the user choose the current map's song byte in the side panel. The byte is read from the
// ROM file when the screen is made, and the keys then change only a copy in memory. Enter writes
// that copy back and records the change as a history step, while Escape drops it; both blank the
// panel and close the screen. Maps missing from the catalogue are turned away before anything is
// read or written.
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

// The array starts at 0, so the returned value is defined even when no byte was read into it.
int readSong(platform::Platform& p, ui::Session& s) {
  constexpr std::string_view where = "runMusicEditor reading the song";
  std::array<std::uint8_t, 1> song{};
  const platform::FileResult<platform::File> rom = platform::openFile(s.romName, where);
  ui::reportError(p, rom.error);
  ui::reportError(p, platform::readBlock(s.files, rom.value, songOffset(s), song, where).error);
  return song[0];
}

// Takes the map as a parameter, not from the session, so that writeSongByte can name another one.
// The cast keeps the low byte of the value. True means that reportError had nothing to report.
bool writeSong(platform::Platform& p, ui::Session& s, std::int16_t map, int value) {
  constexpr std::string_view where = "runMusicEditor writing the song";
  const std::array<std::uint8_t, 1> song = {static_cast<std::uint8_t>(value)};
  const platform::ByteWrite write{rom::songOffset(s.edition, map), song};
  return !ui::reportError(p, platform::writeRanges(s.files, s.romName, {&write, 1}, where));
}

void clearPanel(platform::Platform& p) {
  platform::fillBox(p.screen, ui::PanelLeftPx, PanelTopPx, ui::PanelRightPx, ui::PanelBottomPx, 0);
}

void drawSong(platform::Platform& p, int value) {
  platform::Screen& scr = p.screen;
  // Going from 255 to 0 shortens the number by two digits, which the two blanks cover.
  platform::printAt(scr, ValueRow, ui::PanelColumn,
                    "Song " + rom::numberText(value) + "/255" + std::string(ValueBlanks, ' '));
  // The blanks go first because the name is then printed over them; in the other order they would
  // wipe it.
  platform::printAt(
      scr, NameRow, ui::PanelColumn,
      rom::hexText(static_cast<std::uint32_t>(value)) + "-" + std::string(NameBlanks, ' '));
  platform::printAt(scr, NameRow, NameColumn, rom::songName(value));
}

// What a key of the music editor does to the song value, and whether the editor goes on.
enum class MusicNext { Stay, Write, Cancel, Help };
using MusicAction = MusicNext (*)(int& value);

// A step of the value, kept inside 0..255.
template <int Step>
MusicNext stepSong(int& value) {
  // Adding 256 first keeps the dividend from going negative, as % would keep the minus sign: 0 - 1
  // + 256 gives 255. Upwards, 250 + 16 + 256 = 522 wraps to 10.
  value = (value + Step + SongValues) % SongValues;
  return MusicNext::Stay;
}

// Leaves the value alone: an action is handed neither platform nor session, so onEvent does the
// writing.
MusicNext finish(int&) {
  return MusicNext::Write;
}

MusicNext cancel(int&) {
  return MusicNext::Cancel;
}

MusicNext help(int&) {
  return MusicNext::Help;
}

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
    {platform::Key::F1, {}, "These keys", help},
}};
static_assert(ui::helpFits(MusicBindings));

void drawKeys(platform::Platform& p) {
  platform::Screen& scr = p.screen;
  ui::drawPanelLabels(scr, MusicBindings, Panel);
  platform::printAt(scr, 13, Panel, "Music Editor");
}

class MusicScreen final : public ui::ModalScreen {
 public:
  explicit MusicScreen(platform::Platform& p, ui::Session& s)
      : before_(readSong(p, s)), value_(before_) {
    clearPanel(p);
    drawKeys(p);
  }

  // Paints only the rows that depend on the value; the key labels come from the constructor.
  void draw(platform::Platform& p, ui::Session&) override { drawSong(p, value_); }

  ui::ScreenStep onEvent(platform::Platform& p, ui::Session& s,
                         const platform::Event& event) override {
    const auto* binding = ui::findBinding(MusicBindings, event);
    // The action changes value_ by reference before its answer is switched on. A key without a
    // binding counts as Stay.
    switch (binding != nullptr ? binding->action(value_) : MusicNext::Stay) {
      case MusicNext::Stay:
        return ui::stayOnScreen();
      case MusicNext::Help:
        return ui::openOver(ui::makeHelpScreen(p, s, "Music editor", MusicBindings));
      case MusicNext::Write:
        // Has to run before the panel is cleared, as it prints its own line there.
        write(p, s);
        break;
      case MusicNext::Cancel:
        break;
    }
    clearPanel(p);
    return ui::closeScreen();
  }

 private:
  void write(platform::Platform& p, ui::Session& s) const {
    platform::printAt(p.screen, WritingRow, ui::PanelColumn,
                      "Music=" + rom::hexText(static_cast<std::uint32_t>(value_)));
    const std::int16_t map = s.editor.currentMap;
    // The step is recorded only after a successful write, so the history holds no song change that
    // the ROM file did not take.
    if (writeSong(p, s, map, value_)) {
      document::recordSongChange(s, map, static_cast<std::int16_t>(before_),
                                 static_cast<std::int16_t>(value_));
    }
  }

  // Must stay declared ahead of value_, which is initialised from it: members are initialised in
  // declaration order.
  int before_;
  int value_;
};

}  // namespace

// Returns null after a refusal, so callers must test the result before running it.
std::unique_ptr<ui::ModalScreen> openMusicEditor(platform::Platform& p, ui::Session& s) {
  // Only the catalogue's maps have a song byte. A map number taken from the ROM's chest or
  // staircase tables may be anything up to 255, and the byte at that distance is no song's.
  if (rom::findMap(s.editor.currentMap) == nullptr) {
    editors::refuse(p, s, "Map " + rom::numberText(s.editor.currentMap) + " has no song byte");
    clearPanel(p);
    return nullptr;
  }
  return std::make_unique<MusicScreen>(p, s);
}

void runMusicEditor(platform::Platform& p, ui::Session& s) {
  if (auto screen = openMusicEditor(p, s)) ui::runScreens(p, s, *screen);
}

// Records no history step, unlike Enter in the editor. False means either an uncatalogued map,
// which is not reported here, or a failed write, which is.
bool writeSongByte(platform::Platform& p, ui::Session& s, std::int16_t map, std::int16_t value) {
  if (rom::findMap(map) == nullptr) return false;
  return writeSong(p, s, map, value);
}

}  // namespace quarvel::editors
