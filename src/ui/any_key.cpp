// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/any_key.hpp"

#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::ui {
namespace {

constexpr int PromptRow = 28;
constexpr std::string_view PromptFirstLine = "Press any key";
constexpr std::string_view PromptSecondLine = "to continue";

}  // namespace

// What ends the wait is not examined or passed on, so the caller cannot tell which key it was.
void promptAnyKey(ui::Session& s) {
  platform::Screen& screen = ui::screenOf(s);
  platform::printAt(screen, PromptRow, PanelColumn, PromptFirstLine);
  platform::printAt(screen, PromptRow + 1, PanelColumn, PromptSecondLine);
  platform::waitEvent(s.platform);
  // The blanks take their length from the prompt texts, so a changed text is still erased in full.
  // Whatever stood there before is not brought back.
  platform::printAt(screen, PromptRow, PanelColumn, std::string(PromptFirstLine.size(), ' '));
  platform::printAt(screen, PromptRow + 1, PanelColumn, std::string(PromptSecondLine.size(), ' '));
}

}  // namespace quarvel::ui
