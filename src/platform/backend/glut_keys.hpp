// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Keys as freeglut reports them, turned into the program's key codes.
#pragma once

#include <string>

namespace quarvel::platform {

// A character key as glutKeyboardFunc gives it: the character itself (case kept, Enter 13, ESC 27,
// TAB 9, Backspace 8, Ctrl+G 7, Ctrl+Z 26, Ctrl+Y 25); Delete, which X11 reports as character
// 127, is an extended key. Ctrl+Shift+Z, which comes as 26 with Shift held, is redo like Ctrl+Y.
std::string keyCodeOfCharacter(unsigned char key, bool shift = false);

// A special key as glutSpecialFunc gives it (a GLUT_KEY_ value): arrows, Page Up/Down, Home,
// End, Insert, Delete and F1 become a zero character and a letter; any other is no key for the
// program and gives an empty text.
std::string keyCodeOfSpecialKey(int glutKey);

}  // namespace quarvel::platform
