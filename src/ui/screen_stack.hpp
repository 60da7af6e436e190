// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Modal screens on a stack. One loop draws the top screen, waits for an event and hands it to
// that screen, which stays, closes, or opens another screen over itself; the screen below gets
// no event until the one over it has closed, and then draws itself again. F1 on a screen with a
// key table opens the help of that table over it. The loop is the one place that waits for
// events: screens' code runs on stacks of its own (platform/fiber), so that code deep inside a
// screen can wait for another screen with awaitScreen and go on where it stopped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/event.hpp"
#include "platform/keyboard.hpp"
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
  // The screen's first step, taken as soon as it is opened and before it first draws: it may
  // open another screen over it at once, or close without waiting for an event.
  virtual ScreenStep start(platform::Platform&, ui::Session&) { return stayOnScreen(); }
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
  // A time by which the screen wants onTimeout when no event came first; none to wait for an
  // event however long it takes.
  virtual std::optional<platform::Deadline> deadline() const { return std::nullopt; }
  virtual ScreenStep onTimeout(platform::Platform&, ui::Session&) { return stayOnScreen(); }
};

// Runs `first` and every screen opened over it until `first` closes.
void runScreens(platform::Platform& p, ui::Session& s, ModalScreen& first);

using OpenScreen = std::function<std::unique_ptr<ModalScreen>(platform::Platform&, ui::Session&)>;
// Runs the screen `open` makes, and every screen opened over it, until it closes; nothing when
// `open` makes none. `open` runs on the loop, as the code of an opened screen does.
void runScreens(platform::Platform& p, ui::Session& s, const OpenScreen& open);

// From the code of a screen the loop runs: opens `screen` over the top screen and returns it once
// it has closed. The code stops here meanwhile; the loop goes on with `screen` and whatever opens
// over it. For a question raised deep inside drawing or loading, whose callers go on only after
// the answer (the run-time error report); a screen's own questions are screens it opens and hears
// of in onReturn. Throws std::logic_error outside the code of a screen.
std::unique_ptr<ModalScreen> awaitScreen(std::unique_ptr<ModalScreen> screen);

}  // namespace quarvel::ui
