// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/test_session.hpp"

#include <string>

#include "platform/signal_tunes.hpp"

namespace quarvel::testing {

Session::Session() : state(std::make_unique<ui::Session>()) {
  state->editor.refusalTune = std::string(platform::RefusalTune);
  state->editor.warpTune = platform::warpTuneText();
}

}  // namespace quarvel::testing
