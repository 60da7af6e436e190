// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/screen_stack.hpp"

#include <utility>
#include <vector>

#include "platform/keyboard.hpp"
#include "ui/help_screen.hpp"

namespace quarvel::ui {

void runScreens(ui::Session& s, ModalScreen& first) {
  // The screens opened over `first`, the top one last.
  std::vector<std::unique_ptr<ModalScreen>> opened;
  for (;;) {
    ModalScreen& top = opened.empty() ? first : *opened.back();
    top.draw(s);
    const platform::Event event = platform::waitEvent(s.platform);
    ScreenStep step = event.key == platform::Key::F1 && !top.keys().empty()
                          ? openOver(makeKeyHelpScreen(s, top.helpTitle(), top.keys()))
                          : top.onEvent(s, event);
    if (step.opened) {
      opened.push_back(std::move(step.opened));
    } else if (step.close) {
      if (opened.empty()) return;
      opened.pop_back();
    }
  }
}

}  // namespace quarvel::ui
