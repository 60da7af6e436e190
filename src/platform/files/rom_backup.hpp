// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --backup: before a run first writes into a file, a verified copy of the whole file goes beside
// it as NAME.bak, or NAME.1.bak, NAME.2.bak, ... when that name is taken. A copy never replaces
// an existing file, and it takes its name only when complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_io.hpp"

namespace quarvel::platform {

// The copy's name for attempt n: NAME.bak for 0, NAME.n.bak after.
std::string backupName(std::string_view name, int attempt);

// Copies the open file under the first free backup name, reads the copy back to verify it and
// returns its name; on failure the errno value, with no copy of this call's left behind.
std::optional<std::string> writeBackupCopy(const File& file, int& errnoValue);

// Called before every write into a file: with access.backupBeforeWrite set and the file not yet
// written by this run, makes the copy. On a failure the caller writes nothing.
std::optional<FileError> backUpBeforeFirstWrite(FileAccess& access, const File& file,
                                                std::string_view where);

}  // namespace quarvel::platform
