// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Every input of the fuzzer's seed corpus (fuzz/corpus: hand-made walks through each screen and
// the inputs that once broke the program) run as the fuzzer runs it: the program must end its own
// way, never write into a side file, never write outside the ROM regions a save touches, and wait
// for events only in the screen loop. The sanitizer build runs the same inputs with every buffer
// index checked.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "support/program_input.hpp"
#include "support/test_workspace.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel {
namespace {

std::vector<std::filesystem::path> corpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUARVEL_FUZZ_CORPUS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzCorpus, EveryInputEndsCleanlyAndWritesOnlyRomRegions) {
  const char* old = std::getenv("QUARVEL_EMULATOR");
  const std::string savedEmulator = old != nullptr ? old : "";
  ::setenv("QUARVEL_EMULATOR", "/nonexistent/quarvel-test-emulator", 1);
  const auto files = corpusFiles();
  ASSERT_FALSE(files.empty()) << "no corpus in " << QUARVEL_FUZZ_CORPUS;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    testing::ScratchDir dir;
    const testing::ProgramInput input = testing::decodeProgramInput(data, testing::FuzzMaxKeys);
    testing::layOutWorkspace(dir.path(), input);
    std::vector<std::string> badWrites;
    const testing::ProgramRun run = testing::runProgram(
        input.commandLine, input.keys, [&](platform::Platform&, ui::Session& s) {
          s.files.afterWrite = [&](const std::string& name, std::int64_t offset, std::size_t size) {
            if (name == rom::RowLengthFileName || name == rom::TileFileName ||
                !testing::isWritableRomRegion(s.edition, offset, size)) {
              badWrites.push_back(name + " @" + std::to_string(offset) + "+" +
                                  std::to_string(size));
            }
          };
        });
    EXPECT_TRUE(run.status == 0 || run.status == platform::KeysExhaustedStatus) << run.status;
    EXPECT_EQ(badWrites, std::vector<std::string>{});
    EXPECT_EQ(run.nestedWaits, 0) << "only the screen loop waits for events";
  }
  if (savedEmulator.empty()) {
    ::unsetenv("QUARVEL_EMULATOR");
  } else {
    ::setenv("QUARVEL_EMULATOR", savedEmulator.c_str(), 1);
  }
}

}  // namespace
}  // namespace quarvel
