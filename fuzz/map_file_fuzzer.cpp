// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The map-file import under libFuzzer: a Tiled TMX or JSON map, or CSV cells, read and checked
// against a map of the sample ROM and applied to its buffers, as `--import-map --dry-run` does.
//
//   offset  size  meaning
//   0       1     the map (value % 30; 0, only a view, is refused at once)
//   1       1     the format (value % 3): 0 TMX, 1 Tiled JSON, 2 CSV; bit 2 the Dragon Quest ROM,
//                 bit 3 --repack
//   2       ...   the map file
//
// Besides the sanitizers' reports it stops when the import wrote into the ROM, which a dry run
// never does.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/verbs/map_formats.hpp"
#include "app/verbs/verbs.hpp"
#include "sample/sample_content.hpp"

namespace {

namespace fs = std::filesystem;

fs::path scratchDir;

void removeScratchDir() {
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(scratchDir, ignored);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "map_file_fuzzer: %s\n", what.c_str());
  std::abort();
}

void writeFile(const fs::path& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file) fail("cannot write " + name.string());
}

std::vector<std::uint8_t> readFile(const fs::path& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SampleRom {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

SampleRom writeSampleRom(quarvel::rom::RomEdition edition, const char* name) {
  SampleRom rom{name, quarvel::sample::sampleRom(edition)};
  writeFile(rom.name, rom.bytes.data(), rom.bytes.size());
  return rom;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = fs::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
  std::string pattern = base + "/quarvel-map-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
  scratchDir = pattern;
  fs::current_path(scratchDir);
  std::atexit(removeScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  static const SampleRom warrior = writeSampleRom(rom::RomEdition::DragonWarrior, "DW.NES");
  static const SampleRom quest = writeSampleRom(rom::RomEdition::DragonQuest, "DQ.NES");
  if (size < 2) return 0;
  const int map = data[0] % 30;
  constexpr std::array<app::MapFormat, 3> Formats{app::MapFormat::Tmx, app::MapFormat::Tmj,
                                                  app::MapFormat::Csv};
  const app::MapFormat format = Formats[data[1] % 3u];
  const SampleRom& rom = (data[1] & 4) != 0 ? quest : warrior;
  const std::string in = "map" + std::string(app::mapFormatExtension(format));
  writeFile(in, data + 2, size - 2);

  app::ImportOptions options;
  options.format = format;
  options.repack = (data[1] & 8) != 0;
  options.dryRun = true;
  std::ostringstream out;
  app::importMapVerb(rom.name, map, in, options, out);
  if (readFile(rom.name) != rom.bytes) fail("a dry run changed " + rom.name);
  return 0;
}
