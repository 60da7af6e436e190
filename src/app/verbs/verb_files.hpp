// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Files for the command-line verbs: whole inputs read at once, and outputs that appear only
// when complete (written beside their place under a temporary name, then renamed into it) and
// never replace an existing file unless asked to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quarvel::app {

// The largest file any verb reads: far above any NES ROM, map file or patch.
constexpr std::size_t MaxInputFileBytes = std::size_t{16} << 20;

struct InputFile {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when read
};

// The whole file; refused, before anything is read, when missing, unreadable, not a regular file
// (a folder, a device, a FIFO) or larger than MaxInputFileBytes.
InputFile readInputFile(const std::string& path);

// Why `path` may not be written: it exists and `force` is not given, or it is a folder. Empty
// when it may be.
std::string outputRefusal(const std::string& path, bool force);

// Writes `bytes` to a temporary file in the folder of `path` and renames it into place, without
// replacing an existing file unless `force`. An output that is a symbolic link is written through
// to the file it names. On failure the temporary file is removed, `path` is as it was, and the
// reason is returned; empty on success. A durable file reaches the disk before it is renamed, so
// a crash leaves the old file or the whole new one; pictures that can be made again skip that
// wait.
enum class Durability { Synced, Unsynced };
std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            bool force, Durability durability = Durability::Synced);

// Several outputs as one: every file is written under a temporary name first, and only when all
// are written are they renamed into place, so a failure part-way leaves every existing file as
// it was and none of the new ones.
struct OutputFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};
std::string writeOutputFiles(std::span<const OutputFile> files, bool force,
                             Durability durability = Durability::Unsynced);

}  // namespace quarvel::app
