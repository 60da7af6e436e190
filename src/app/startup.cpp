// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/startup.hpp"

#include <filesystem>
#include <string>
#include <utility>

#include "document/specials_tables.hpp"
#include "editors/people/people_files.hpp"
#include "editors/town/town_editor.hpp"
#include "platform/files/file_io.hpp"
#include "platform/screen.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/map_catalogue.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/error_report.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::app {
namespace {

// The start-up, as the bottom screen of the loop: the ROM dialogue over it, then the picture mode
// and the tables, then the town and dungeon editor, with which it closes.
class StartupScreen final : public ui::ModalScreen {
 public:
  ui::ScreenStep start(platform::Platform&, ui::Session&) override {
    return ui::openOver(ui::openRomDialogue());
  }
  void draw(platform::Platform&, ui::Session&) override {}
  ui::ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event&) override {
    return ui::stayOnScreen();
  }

  ui::ScreenStep onReturn(platform::Platform& p, ui::Session& s, ui::ModalScreen&) override {
    if (std::exchange(editing_, true)) return ui::closeScreen();
    // What a killed save or copy left beside the ROM.
    platform::removeStaleTemporaryFiles(std::filesystem::path(s.romName).parent_path().string());
    platform::setScreenMode(p.screen, platform::ScreenMode::Picture);
    ui::loadTileSheet(p, s);
    ui::setGamePalette(p);
    ui::reportErrors(p, document::loadSpecialsTables(s));
    editors::loadPeopleTables(p, s);
    s.editor.currentMap = rom::ThroneRoomMap;
    return ui::openOver(editors::openTownEditor(p, s));
  }

 private:
  // The town editor is open: the dialogue has closed.
  bool editing_ = false;
};

}  // namespace

void runStartup(platform::Platform& p, ui::Session& s, std::string_view commandLine) {
  platform::Screen& scr = p.screen;
  s.editor.commandLine = std::string(commandLine);
  s.editor.refusalTune = std::string(platform::RefusalTune);
  s.editor.warpTune = platform::warpTuneText();

  platform::newLine(scr);
  platform::printText(scr, TitleLine);
  platform::newLine(scr);

  StartupScreen startup;
  ui::runScreens(p, s, startup);
  platform::endProgram(p);
}

}  // namespace quarvel::app
