// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <chrono>
#include <memory>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// "Press any key" / "to continue" at rows 28 and 29, column 62; waits for one key (an extended
// key counts as one) on the loop as an openAnyKeyWait screen, then blanks those 13 and 11 cells.
// For the code of a screen (ui::awaitScreen): a missing overworld found while loading a map.
void promptAnyKey(platform::Platform& p);

// A screen that draws nothing and closes on the next event, whatever it is: for a message that
// stays until a key. Its opener draws what follows in ModalScreen::onReturn.
std::unique_ptr<ModalScreen> openAnyKeyWait();
// The same that also closes once `wait` has passed, when no event came first (a headless run's
// time does not pass: it closes on a scripted event still waiting, or at once).
std::unique_ptr<ModalScreen> openAnyKeyWait(std::chrono::seconds wait);

}  // namespace quarvel::ui
