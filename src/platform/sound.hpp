// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace quarvel::platform {

// Plays a music-macro text; a background tune returns at once, a foreground one after it ends.
void playTune(Platform& platform, std::string_view tune);
void beep(Platform& platform);

}  // namespace quarvel::platform
