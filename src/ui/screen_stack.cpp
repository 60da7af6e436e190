// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/screen_stack.hpp"

#include <utility>
#include <vector>

#include "platform/keyboard.hpp"
#include "ui/help_screen.hpp"

namespace quarvel::ui {

void runScreens(platform::Platform& p, ui::Session& s, ModalScreen& first) {
  // The screens opened over `first`, the top one last.
  std::vector<std::unique_ptr<ModalScreen>> opened;
  // A caller that takes the close box itself passes it on to every screen it runs.
  const bool callerTakesClose = p.display->closeIsKey;
  for (;;) {
    ModalScreen& top = opened.empty() ? first : *opened.back();
    top.draw(p, s);
    p.display->closeIsKey = callerTakesClose || top.takesWindowClose();
    const platform::Event event = platform::waitEvent(p);
    p.display->closeIsKey = callerTakesClose;
    ScreenStep step = event.key == platform::Key::F1 && !top.keys().empty()
                          ? openOver(makeKeyHelpScreen(p, s, top.helpTitle(), top.keys()))
                          : top.onEvent(p, s, event);
    // A screen that closes hands its opener the next step: the opener may close or open again.
    while (step.close && !opened.empty()) {
      const std::unique_ptr<ModalScreen> closed = std::move(opened.back());
      opened.pop_back();
      ModalScreen& below = opened.empty() ? first : *opened.back();
      step = below.onReturn(p, s, *closed);
    }
    if (step.opened) {
      opened.push_back(std::move(step.opened));
    } else if (step.close) {
      return;
    }
  }
}

}  // namespace quarvel::ui
