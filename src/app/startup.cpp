// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/startup.hpp"

#include <filesystem>
#include <string>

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

void runStartup(platform::Platform& p, ui::Session& s, std::string_view commandLine) {
  platform::Screen& scr = p.screen;
  s.editor.commandLine = std::string(commandLine);
  s.editor.refusalTune = std::string(platform::RefusalTune);
  s.editor.warpTune = platform::warpTuneText();

  platform::newLine(scr);
  platform::printText(scr, TitleLine);
  platform::newLine(scr);

  ui::chooseRomFile(p, s);
  // What a killed save or copy left beside the ROM.
  platform::removeStaleTemporaryFiles(std::filesystem::path(s.romName).parent_path().string());

  platform::setScreenMode(scr, platform::ScreenMode::Picture);
  ui::loadTileSheet(p, s);
  ui::setGamePalette(p);
  ui::reportErrors(p, document::loadSpecialsTables(s));
  editors::loadPeopleTables(p, s);
  s.editor.currentMap = rom::ThroneRoomMap;
  editors::runTownEditor(p, s);
  platform::endProgram(p);
}

}  // namespace quarvel::app
