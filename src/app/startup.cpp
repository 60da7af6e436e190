// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/startup.hpp"

#include <string>

#include "app/rom_dialogue.hpp"
#include "platform/screen.hpp"

namespace quarvel::app {

std::string warpTuneText() {
  const std::string run = "cc+dd+eff+gg+aa+b>";
  return "t255mlMBl64o1" + run + run + "ccc<gedc<gedc<gc";
}

void runStartup(SharedState& s, std::string_view commandLine) {
  platform::Screen& screen = s.platform.screen;
  s.editor.commandLine = std::string(commandLine);
  s.editor.refusalTune = std::string(RefusalTune);
  s.editor.warpTune = warpTuneText();

  platform::newLine(screen);
  platform::printText(screen, TitleLine);
  platform::newLine(screen);

  chooseRomFile(s);

  platform::setScreenMode(screen, platform::ScreenMode::Picture);
  platform::endProgram(s.platform);
}

}  // namespace quarvel::app
