// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/refusal_line.hpp"

#include <string>

#include "platform/screen.hpp"
#include "platform/sound.hpp"

namespace quarvel::common {

void refuse(app::SharedState& s, std::string_view reason) {
  platform::playTune(s.platform, s.editor.refusalTune);
  std::string line(reason.substr(0, RefusalColumns));
  line.resize(RefusalColumns, ' ');
  platform::printAt(app::screenOf(s), RefusalRow, 1, line);
}

void clearRefusal(app::SharedState& s) {
  platform::printAt(app::screenOf(s), RefusalRow, 1, std::string(RefusalColumns, ' '));
}

}  // namespace quarvel::common
