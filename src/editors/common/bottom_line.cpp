// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/bottom_line.hpp"

#include "platform/screen.hpp"
#include "platform/sound.hpp"
#include "rom/text.hpp"

namespace quarvel::editors {

// Keeps the bottom row and shown.bottomLineUsed in step: writing a text sets the flag, and
// clearing touches the screen only while it is set.
void refuse(platform::Platform& p, ui::Session& s, std::string_view reason) {
  platform::playTune(p, s.editor.refusalTune);
  sayOnBottomLine(p, s, reason);
}

void sayOnBottomLine(platform::Platform& p, ui::Session& s, std::string_view text) {
  std::string line(text.substr(0, BottomColumns));
  // Padding to the full width wipes the tail of a longer text written before.
  line.resize(BottomColumns, ' ');
  platform::printAt(p.screen, BottomRow, 1, line);
  s.shown.bottomLineUsed = true;
}

bool clearBottomLine(platform::Platform& p, ui::Session& s) {
  if (!s.shown.bottomLineUsed) return false;
  platform::printAt(p.screen, BottomRow, 1, std::string(BottomColumns, ' '));
  s.shown.bottomLineUsed = false;
  return true;
}

std::string countText(int count, std::string_view one, std::string_view many) {
  // Exactly 1 takes `one`; 0 takes `many`, as in "0 bytes".
  return rom::numberText(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace quarvel::editors
