// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Files for the command-line verbs: whole inputs read at once, and outputs that appear only
// when complete (written beside their place under a temporary name, then renamed into it) and
// never replace an existing file unless asked to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quarvel::app::verbs {

struct InputFile {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when read
};

// The whole file; refused when missing, unreadable or larger than any ROM a patch can make.
InputFile readInputFile(const std::string& path);

// Why `path` may not be written: it exists and `force` is not given, or it is a folder. Empty
// when it may be.
std::string outputRefusal(const std::string& path, bool force);

// Writes `bytes` to a temporary file in the folder of `path` and renames it into place, without
// replacing an existing file unless `force`. On failure the temporary file is removed, `path`
// is as it was, and the reason is returned; empty on success. A durable file reaches the disk
// before it is renamed, so a crash leaves the old file or the whole new one; pictures that can
// be made again skip that wait.
enum class Durability { Synced, Unsynced };
std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            bool force, Durability durability = Durability::Synced);

}  // namespace quarvel::app::verbs
