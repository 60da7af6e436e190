// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The window's title: "Quarvel - SAMPLE.NES - Throne Room", with " *" while what is on screen
// differs from the ROM.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

std::string windowTitle(std::string_view romName, std::string_view place, bool differs);

// Sets the title for the ROM being edited.
void showTitle(platform::Platform& p, ui::Session& s, std::string_view place, bool differs);

// The catalogue name of a map without the address the overworld's carries, or map 0's for a
// number with no map, as loading falls back.
std::string_view mapName(std::int16_t map);

}  // namespace quarvel::ui
