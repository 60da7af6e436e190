// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A failed file operation comes back as a value naming the run-time error and where it happened,
// with nothing shown and the file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_io.hpp"
#include "platform/runtime_error.hpp"
#include "support/test_files.hpp"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;

// Neither value occurs in GAME.NES, whose bytes run from 0x10 to 0x1F, so a write that lands by
// mistake always shows in a comparison.
constexpr std::array<std::uint8_t, 2> Change = {0x5A, 0xA5};

// The fixture folder: GAME.NES of 16 distinct bytes, a folder, a FIFO and a file just past the
// size a ROM may have (sparse, so it costs nothing).
void layOut() {
  // Each byte tells its own offset: the one at 14 is 0x10 + 14 = 0x1E. The names are relative, so
  // each test makes its ScratchDir before calling this.
  std::vector<std::uint8_t> game(16);
  for (std::size_t i = 0; i < game.size(); ++i) game[i] = static_cast<std::uint8_t>(0x10 + i);
  testing::writeFile("GAME.NES", game);
  fs::create_directory("FOLDER");
  // ASSERT needs a function returning void, and when it fails it leaves only layOut, not the
  // calling test.
  ASSERT_EQ(::mkfifo("PIPE.NES", 0600), 0);
  testing::writeFile("HUGE.NES", {0});
  // The cast comes before the addition, so the sum is made in the wide type. One byte over the
  // limit is the smallest size that must be refused.
  fs::resize_file("HUGE.NES", static_cast<std::uintmax_t>(MaxRomFileBytes) + 1);
}

std::optional<FileError> openError(const std::string& name) {
  return openFile(name, "opening").error;
}

std::optional<FileError> readError(const std::string& name) {
  // Opening and reading get different places, so the error tells which step failed. A folder is
  // expected to fail at "reading", which means that opening it succeeds.
  const FileResult<File> file = openFile(name, "opening");
  if (file.error) return file.error;
  std::array<std::uint8_t, 4> bytes{};
  return readBlock({}, file.value, 0, bytes, "reading").error;
}

std::optional<FileError> writeError(const std::string& name, std::int64_t offset) {
  FileAccess access;
  // Two bytes at the given offset, passed on below as a span of one write.
  const ByteWrite write{offset, Change};
  return writeRanges(access, name, {&write, 1}, "saving");
}

TEST(FileErrors, EachFaultGivesItsErrorNumberAndWhereAndLeavesTheFilesAsTheyWere) {
  testing::ScratchDir dir;
  layOut();
  // Taken from the disk before any fault, as the state each case must leave behind.
  const std::vector<std::uint8_t> game = testing::readFile("GAME.NES");
  struct Case {
    const char* fault;
    std::function<std::optional<FileError>()> operation;
    // No value means the operation has to succeed.
    std::optional<FileError> expected;
  };
  // A file missing from an existing folder is FileNotFound; a missing folder, or a file used as
  // one, is PathNotFound. Nobody holds the other end of the FIFO, so a blocking open for just
  // reading or just writing would hang the test instead of failing. Offset 17 would leave a gap
  // after the 16 bytes.
  const Case cases[] = {
      {"open a missing file", [] { return openError("GONE.NES"); },
       FileError{error::FileNotFound, "opening"}},
      {"open in a missing folder", [] { return openError("NOWHERE/GAME.NES"); },
       FileError{error::PathNotFound, "opening"}},
      {"open through a file as folder", [] { return openError("GAME.NES/INNER"); },
       FileError{error::PathNotFound, "opening"}},
      {"read a folder", [] { return readError("FOLDER"); },
       FileError{error::PathFileAccessError, "reading"}},
      {"read an existing file", [] { return readError("GAME.NES"); }, std::nullopt},
      {"save into a missing file", [] { return writeError("GONE.NES", 0); },
       FileError{error::FileNotFound, "saving"}},
      {"save into a missing folder", [] { return writeError("NOWHERE/GAME.NES", 0); },
       FileError{error::PathNotFound, "saving"}},
      {"save into a folder", [] { return writeError("FOLDER", 0); },
       FileError{error::PathFileAccessError, "saving"}},
      {"save into a FIFO", [] { return writeError("PIPE.NES", 0); },
       FileError{error::BadFileMode, "saving"}},
      {"save into a file too big for a ROM", [] { return writeError("HUGE.NES", 0); },
       FileError{error::BadFileMode, "saving"}},
      {"save starting past the end", [] { return writeError("GAME.NES", 17); },
       FileError{error::BadFileMode, "saving"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.operation(), c.expected) << c.fault;
    // Checked after every case, even those aimed at other names, so that damage is pinned to the
    // fault that caused it.
    EXPECT_EQ(testing::readFile("GAME.NES"), game) << c.fault;
  }
  EXPECT_FALSE(fs::exists("GONE.NES")) << "a failed save never makes the file";
  EXPECT_EQ(fs::file_size("HUGE.NES"), static_cast<std::uintmax_t>(MaxRomFileBytes) + 1);
}

TEST(FileErrors, ReadsGiveWhatTheFileHoldsAndAClosedFileReadsNothingWithoutFailing) {
  testing::ScratchDir dir;
  layOut();
  FileResult<File> file = openFile("GAME.NES", "opening");
  // The result's value is used from here on, so a failed open stops the test.
  ASSERT_FALSE(file.error);
  EXPECT_EQ(fileLength(file.value, "length").value, 16);

  // The filler 0xEE is not in the file, so bytes the read leaves alone can be told from bytes it
  // filled.
  std::array<std::uint8_t, 4> tail = {0xEE, 0xEE, 0xEE, 0xEE};
  // Four bytes are asked for at 14 of 16, so just 16 - 14 = 2 can come. A short read is a success
  // with a smaller count.
  const FileResult<std::size_t> read = readBlock({}, file.value, 14, tail, "reading");
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.value, 2u);
  EXPECT_EQ(tail, (std::array<std::uint8_t, 4>{0x1E, 0x1F, 0xEE, 0xEE})) << "past the end stays";

  file.value.close();
  // Offset 0 holds data while the file is open, so the zero count can only come from the closing.
  const FileResult<std::size_t> closed = readBlock({}, file.value, 0, tail, "reading");
  EXPECT_FALSE(closed.error);
  EXPECT_EQ(closed.value, 0u);
  EXPECT_EQ(fileLength(file.value, "length").value, 0);
}

// A merge that refuses is the caller's own verdict: no error, nothing written. One that writes
// lands and tells the write hook, which a failed one never does.
TEST(FileErrors, MergeRefusalIsNoFailureAndOnlyALandedSaveReachesTheHook) {
  testing::ScratchDir dir;
  layOut();
  const std::vector<std::uint8_t> game = testing::readFile("GAME.NES");
  std::vector<std::string> hooked;
  FileAccess access;
  // The hook writes into hooked by reference; hooked is declared before access and so outlives it.
  access.afterWrite = [&](const std::string& name, std::int64_t offset, std::size_t size) {
    hooked.push_back(name + "@" + std::to_string(offset) + "+" + std::to_string(size));
  };
  const ByteWrite write{3, Change};
  // Refuses without looking at the bytes it is handed.
  const auto refuse = [](std::vector<std::uint8_t>&) { return MergeVerdict::Refuse; };
  const FileResult<SaveResult> refused =
      mergeIntoFile(access, "GAME.NES", refuse, {&write, 1}, "m");
  EXPECT_EQ(refused.value, SaveResult::Refused);
  EXPECT_FALSE(refused.error);
  EXPECT_EQ(testing::readFile("GAME.NES"), game);

  // The same refusing callback, yet the result is Failed and not Refused: a file that cannot be
  // opened counts before the callback's verdict.
  const FileResult<SaveResult> failed = mergeIntoFile(access, "GONE.NES", refuse, {&write, 1}, "m");
  EXPECT_EQ(failed.value, SaveResult::Failed);
  EXPECT_EQ(failed.error, (FileError{error::FileNotFound, "m"}));
  EXPECT_TRUE(hooked.empty());

  // The same access and write as before, now without a refusal, so the hook's silence until here
  // was not for want of being connected. Bytes 3 and 4 go from 0x13 and 0x14 to 0x5A and 0xA5.
  EXPECT_EQ(writeRanges(access, "GAME.NES", {&write, 1}, "saving"), std::nullopt);
  std::vector<std::uint8_t> expected = game;
  expected[3] = Change[0];
  expected[4] = Change[1];
  EXPECT_EQ(testing::readFile("GAME.NES"), expected);
  // Exactly one call for the save, and the stop here keeps the index below in range.
  ASSERT_EQ(hooked.size(), 1u);
  // Searching instead of comparing whole lets the name arrive with a folder in front. The rest
  // reads as offset 3, size 2.
  EXPECT_NE(hooked[0].find("GAME.NES@3+2"), std::string::npos) << hooked[0];
}

}  // namespace
}  // namespace quarvel::platform
