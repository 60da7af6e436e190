// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Keys as freeglut reports them, turned into the program's events.
#pragma once

#include <optional>

#include "platform/event.hpp"

namespace quarvel::platform {

// A character key as glutKeyboardFunc gives it, with the modifiers glutGetModifiers reported:
// the character as platform::eventOfCharacter reads it (Enter 13, ESC 27, TAB 9, Backspace 8,
// Delete 127, Ctrl+letter 1 to 26), the modifiers kept. Ctrl+Shift+Z, which comes as 26 with
// Shift held, is redo like Ctrl+Y.
Event eventOfWindowCharacter(unsigned char key, Modifiers modifiers);

// A special key as glutSpecialFunc gives it (a GLUT_KEY_ value): arrows, Page Up/Down, Home,
// End, Insert, Delete and F1; any other is no key for the program.
std::optional<Event> eventOfSpecialKey(int glutKey, Modifiers modifiers);

}  // namespace quarvel::platform
