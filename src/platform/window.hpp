// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The window backend: freeglut + GLEW + OpenGL for the screen and keys, OpenAL Soft for sound.
// Nothing of those libraries shows outside src/platform.
#pragma once

#include <memory>
#include <string>

#include "platform/backends.hpp"

namespace quarvel::platform {

constexpr const char* WindowTitle = "Quarvel";

// Opens the program window; `argc`/`argv` go to freeglut for its own options (-display ...).
std::unique_ptr<Display> makeWindowDisplay(int& argc, char** argv);

// Opens the default OpenAL device; where none can be opened the program stays silent.
std::unique_ptr<SoundOutput> makeOpenAlSound();

}  // namespace quarvel::platform
