// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <string>

#include "platform/screen.hpp"

namespace quarvel::platform {

// The screen as a palette PNG: colour type 3, the 16 palette entries as they stand, pixel values
// the colour indexes; 640x480 in picture mode, 640x400 on the text screen.
bool writeScreenPng(const Screen& screen, const std::string& path);

// The screen's text as UTF-8 lines of 80 characters, each ended by a line feed.
bool writeScreenText(const Screen& screen, const std::string& path);

}  // namespace quarvel::platform
