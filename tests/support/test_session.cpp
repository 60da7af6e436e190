// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/test_session.hpp"

#include <memory>
#include <string>

#include "platform/signal_tunes.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::testing {

Session::Session() : state(std::make_unique<ui::Session>()) {
  // Start-up is not run here, so the tunes it would leave in the state are filled in by hand.
  state->editor.refusalTune = std::string(platform::RefusalTune);
  state->editor.warpTune = platform::warpTuneText();
}

int Session::runOnLoop(const std::function<void()>& body) {
  return run([&] {
    // The body runs inside the function that supplies a screen, not before the loop; the null it
    // then returns means there is no screen to show.
    ui::runScreens(p(), s(),
                   [&](platform::Platform&, ui::Session&) -> std::unique_ptr<ui::ModalScreen> {
                     body();
                     return nullptr;
                   });
  });
}

}  // namespace quarvel::testing
