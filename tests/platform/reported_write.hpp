// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A save as the editors make it: writeRanges, then its failure shown in the error report's box
// until it is answered (as the ui's report does on the screen loop).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/files/file_io.hpp"
#include "platform/keyboard.hpp"
#include "platform/platform.hpp"
#include "platform/runtime_error.hpp"

namespace quarvel::platform {

// True when the save landed; a failure waits in the box for its answer first, and No ends the
// program.
inline bool reportedWrite(Platform& platform, std::string_view name,
                          std::span<const ByteWrite> writes, std::string_view where) {
  FileAccess access;
  const std::optional<FileError> failed = writeRanges(access, name, writes, where);
  if (!failed) return true;
  const ErrorBoxCover cover = drawErrorBox(platform.screen, failed->number, failed->where);
  std::optional<bool> yes;
  while (!yes) yes = errorBoxAnswer(waitEvent(platform));
  if (!*yes) endProgram(platform);
  removeErrorBox(platform.screen, cover);
  return false;
}

}  // namespace quarvel::platform
