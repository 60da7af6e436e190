// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Modal screens on a stack. One loop draws the top screen, waits for an event and hands it to
// that screen, which stays, closes, or opens another screen over itself; the screen below gets
// no event until the one over it has closed, and then draws itself again. F1 on a screen with a
// key table opens the help of that table over it.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "ui/bindings.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

class ModalScreen;

// What a screen does after an event: stays, closes, or opens `opened` over itself.
struct ScreenStep {
  bool close = false;
  std::unique_ptr<ModalScreen> opened;
};

inline ScreenStep stayOnScreen() {
  return {};
}

inline ScreenStep closeScreen() {
  return {true, nullptr};
}

inline ScreenStep openOver(std::unique_ptr<ModalScreen> screen) {
  return {false, std::move(screen)};
}

class ModalScreen {
 public:
  virtual ~ModalScreen() = default;
  // Draws what may have changed; called before each event the screen is given.
  virtual void draw(platform::Platform& p, ui::Session& s) = 0;
  virtual ScreenStep onEvent(platform::Platform& p, ui::Session& s,
                             const platform::Event& event) = 0;
  // The keys F1 lists, under the help's title; a screen without them gets F1 as any other key.
  virtual std::span<const KeyHelp> keys() const { return {}; }
  virtual std::string_view helpTitle() const { return {}; }
  // Called when a screen this one opened has closed, before this one draws again: the opener
  // reads what `closed` chose and puts back what it covered.
  virtual ScreenStep onReturn(platform::Platform&, ui::Session&, ModalScreen& /*closed*/) {
    return stayOnScreen();
  }
  // Whether closing the window comes to this screen as Key::CloseWindow (it may ask before
  // unsaved work goes), as it does to every screen when runScreens' caller set
  // Display::closeIsKey; otherwise a close ends the program at once.
  virtual bool takesWindowClose() const { return false; }
};

// Runs `first` and every screen opened over it until `first` closes.
void runScreens(platform::Platform& p, ui::Session& s, ModalScreen& first);

}  // namespace quarvel::ui
