// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/sample_workspace.hpp"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "sample/sample_content.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::app {
namespace {

// Builds four files in memory and writes them into one folder, naming each on standard output as
// it lands. The four names are checked before the folder or a file is made, so a clash found there
// leaves the disk as it was. A failure while writing stops at that file, and those already written
// stay.
struct SampleFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// Creates the file only when no file of that name exists, so nothing is ever overwritten.
bool writeNewFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // The x makes fopen fail when the name exists, which covers a file that appears after the
  // earlier check.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int makeSampleWorkspace(const std::string& dir) {
  const std::filesystem::path folder(dir);
  const std::vector<const char*> names = {"SAMPLE.NES", "SAMPLEJ.NES", "dw1tiles.dw", "offset.dw"};
  for (const char* name : names) {
    std::error_code ignored;
    // symlink_status looks at the name itself, so a link whose target is gone also counts as
    // existing.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, ignored))) {
      std::cerr << "quarvel: " << (folder / name).string() << " exists; not overwritten\n";
      return 1;
    }
  }
  std::error_code made;
  // A folder that is already there sets no error, so the code is tested, not the return value.
  std::filesystem::create_directories(folder, made);
  if (made) {
    std::cerr << "quarvel: cannot create " << dir << ": " << made.message() << "\n";
    return 1;
  }

  const sample::SampleOverworld overworld = sample::sampleOverworld();
  const std::vector<SampleFile> files = {
      {names[0], sample::sampleRom(rom::RomEdition::DragonWarrior)},
      {names[1], sample::sampleRom(rom::RomEdition::DragonQuest)},
      {names[2], ui::builtInTileFile()},
      {names[3], {overworld.rowLengths.begin(), overworld.rowLengths.end()}},
  };
  for (const SampleFile& file : files) {
    const std::filesystem::path path = folder / file.name;
    if (!writeNewFile(path, file.bytes)) {
      std::cerr << "quarvel: cannot write " << path.string() << "\n";
      return 1;
    }
    std::cout << "quarvel: wrote " << path.string() << "\n";
  }
  return 0;
}

}  // namespace quarvel::app
