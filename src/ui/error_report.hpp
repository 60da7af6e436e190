// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The one way a failed file operation reaches the user: the run-time error report, a modal box
// naming the error and where it happened. Yes returns so the caller goes on with its next step;
// No ends the program.
#pragma once

#include <optional>
#include <span>

#include "platform/files/file_io.hpp"
#include "platform/platform.hpp"

namespace quarvel::ui {

void reportError(platform::Platform& platform, const platform::FileError& error);
// Reports the failure when there is one; true when there was.
bool reportError(platform::Platform& platform, const std::optional<platform::FileError>& error);
// Reports each failure in turn; true when there was any.
bool reportErrors(platform::Platform& platform, std::span<const platform::FileError> errors);

}  // namespace quarvel::ui
