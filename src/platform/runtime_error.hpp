// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The run-time error report: a modal box over the screen naming the error and where it
// happened, asking "Continue?". Yes (Y or Enter) returns so the caller goes on with its next
// step; No (N or ESC) ends the program.
#pragma once

#include <string_view>

#include "platform/files/error_numbers.hpp"
#include "platform/platform.hpp"

namespace quarvel::platform {

void raiseRuntimeError(Platform& platform, int number, std::string_view where);

}  // namespace quarvel::platform
