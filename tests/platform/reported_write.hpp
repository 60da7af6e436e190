// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A save as the editors make it: writeRanges, then its failure shown in the error report.
#pragma once

#include <span>
#include <string_view>

#include "platform/files/file_io.hpp"
#include "platform/platform.hpp"
#include "platform/runtime_error.hpp"

namespace quarvel::platform {

// True when the save landed; a failure waits in the report for its answer first.
inline bool reportedWrite(Platform& platform, std::string_view name,
                          std::span<const ByteWrite> writes, std::string_view where) {
  FileAccess access;
  const std::optional<FileError> failed = writeRanges(access, name, writes, where);
  if (failed) raiseRuntimeError(platform, failed->number, failed->where);
  return !failed;
}

}  // namespace quarvel::platform
