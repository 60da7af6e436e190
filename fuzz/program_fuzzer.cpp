// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// libFuzzer harness for the whole program: each input is a workspace (ROM, offset.dw,
// dw1tiles.dw, command line) and a key sequence (format in tests/support/program_input.hpp),
// run headless in one scratch directory. Besides the sanitizers' findings it stops on any write
// outside the ROM regions a save may touch and on any write to another file than the ROM.
#include <stdlib.h>
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/overworld_files.hpp"
#include "support/program_input.hpp"
#include "ui/tile_sheet.hpp"

namespace {

std::filesystem::path scratchDir;

void removeScratchDir() {
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(scratchDir, ignored);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "program_fuzzer: %s\n", what.c_str());
  std::abort();
}

bool sameName(const std::string& a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.c_str(), b.data(), b.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "N" must never start a program.
  ::setenv("QUARVEL_EMULATOR", "/nonexistent/quarvel-fuzz-emulator", 1);
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : (tmp ? tmp : "/tmp");
  std::string pattern = base + "/quarvel-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
  scratchDir = pattern;
  std::filesystem::current_path(scratchDir);
  std::atexit(removeScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  const testing::ProgramInput input =
      testing::decodeProgramInput({data, size}, testing::FuzzMaxKeys);
  testing::layOutWorkspace(scratchDir, input);
  auto watchWrites = [](platform::Platform&, ui::Session& s) {
    s.files.afterWrite = [&s](const std::string& name, std::int64_t offset, std::size_t bytes) {
      if (sameName(name, rom::RowLengthFileName) || sameName(name, rom::TileFileName)) {
        fail("wrote into " + name);
      }
      if (!testing::isWritableRomRegion(s.edition, offset, bytes)) {
        fail("wrote " + std::to_string(bytes) + " bytes at " + std::to_string(offset) + " of " +
             name + ", which is no region a save writes");
      }
    };
  };
  const testing::ProgramRun run = testing::runProgram(input.commandLine, input.keys, watchWrites);
  if (run.status != 0 && run.status != platform::KeysExhaustedStatus) {
    fail("ended with status " + std::to_string(run.status));
  }
  if (run.nestedWaits != 0) fail("screen code waited for an event itself, not the loop");
  return 0;
}
