// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The one way a failure reaches the user: the run-time error report, a box over the screen naming
// the error and where it happened (platform/runtime_error), shown as a screen on the loop over the
// screen whose code made the report. That code goes on once the answer came: Yes takes the box
// away and the caller goes on with its next step; No ends the program. Only the code of a screen
// the loop runs reports (ui::awaitScreen).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/files/file_io.hpp"
#include "platform/platform.hpp"

namespace quarvel::ui {

// Error `number` (platform/files/error_numbers) in `where`.
void reportError(platform::Platform& platform, int number, std::string_view where);
void reportError(platform::Platform& platform, const platform::FileError& error);
// Reports the failure when there is one; true when there was.
bool reportError(platform::Platform& platform, const std::optional<platform::FileError>& error);
// Reports each failure in turn; true when there was any.
bool reportErrors(platform::Platform& platform, std::span<const platform::FileError> errors);

}  // namespace quarvel::ui
