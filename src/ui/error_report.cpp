// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/error_report.hpp"

#include "platform/runtime_error.hpp"

namespace quarvel::ui {

// Turns failed file operations into run-time error reports, the overloads for optional and
// multiple errors both going through this one.
void reportError(platform::Platform& platform, const platform::FileError& error) {
  platform::raiseRuntimeError(platform, error.number, error.where);
}

bool reportError(platform::Platform& platform, const std::optional<platform::FileError>& error) {
  if (error) reportError(platform, *error);
  return error.has_value();
}

bool reportErrors(platform::Platform& platform, std::span<const platform::FileError> errors) {
  // Goes in the order of the span; an empty span shows nothing and returns false.
  for (const platform::FileError& error : errors) reportError(platform, error);
  return !errors.empty();
}

}  // namespace quarvel::ui
