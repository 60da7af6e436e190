// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// File faults met by the whole program: the error report names the right error, Yes carries on
// and the program still works, No ends with status 0, and the ROM on disk holds each written
// block old or new, never bytes the user did not ask for. Faults the operating system has to
// make (an open or a write that fails) come from a preload library in the real program's
// process; the others are made by removing or shortening files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.hpp"
#include "platform/screen.hpp"
#include "rom/rom_layout.hpp"
#include "support/environment_variable.hpp"
#include "support/fault_library.hpp"
#include "support/test_workspace.hpp"

extern "C" char** environ;

namespace quarvel {
namespace {

using testing::readFile;
using testing::ScratchDir;
using testing::Session;

constexpr std::size_t ThroneRoomAt = 0x412;  // map 5's first byte: cells (0, 0) and (1, 0)
constexpr std::size_t ThroneRoomLastAt = ThroneRoomAt + 49;  // cells (8, 9) and (9, 9)
constexpr std::size_t SongAt = 0x31BE + 5;                   // map 5's song
constexpr std::size_t MapBlockAt = 0xC0;
constexpr std::uint8_t ThroneRoomByte = 0x52;
constexpr std::uint8_t ThroneRoomLastByte = 0x64;
constexpr std::uint8_t SongByte = 0x07;
constexpr std::size_t ShortRomBytes = 0x1000;

using Environment = testing::EnvironmentVariables::Settings;
using testing::faultPreload;

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Checks the error report on a screen: number, description, where, and the question.
void expectReport(const std::string& screen, int number, const std::string& description,
                  const std::string& where) {
  EXPECT_NE(screen.find("Unhandled Error #" + std::to_string(number) + " "), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" " + description + " "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" in " + where + " "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Continue?"), std::string::npos) << screen;
}

bool romExistsInAnyCase(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    if (name == "GAME.NES") return true;
  }
  return false;
}

// A working directory with the sample's tile pictures and row lengths and a fixture ROM whose
// Throne Room first byte and song are known.
class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(rom::RomEdition::DragonWarrior);
    rom[ThroneRoomAt] = ThroneRoomByte;
    rom[ThroneRoomLastAt] = ThroneRoomLastByte;
    rom[SongAt] = SongByte;
  }

  // Writes the ROM, runs the real program headless on it with the keys and the environment, and
  // returns its exit status; the screen it ended on is in `screen`.
  int runProgram(const std::string& keys, const Environment& environment = {}) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    std::filesystem::remove(dir.file("screen.txt"));
    testing::EnvironmentVariables scoped(environment);
    const int status = testing::runQuarvel(
        {"--headless", "--keys", keys, "--screen-text", "screen.txt", "GAME"}, "output.txt");
    screen = readText(dir.file("screen.txt"));
    return status;
  }

  // Runs start-up in this process with the keys; returns how it ended (3: keys used up).
  int runInProcess(const std::string& keys) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    session = Session();
    session.keys(keys);
    const int status = session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
    screen = session.screenDump();
    return status;
  }

  std::vector<std::uint8_t> romOnDisk() const { return readFile(dir.file("GAME.NES")); }

  // Where the ROM on disk differs from `expected`, as hexadecimal offset ranges; empty when the
  // whole file is equal.
  std::string differencesFrom(const std::vector<std::uint8_t>& expected) const {
    std::ostringstream out;
    for (const auto& range : testing::changedRanges(expected, romOnDisk())) {
      out << std::hex << range.first << "-" << range.last << " ";
    }
    return out.str();
  }

  struct Change {
    std::size_t at;
    std::uint8_t value;
  };
  std::vector<std::uint8_t> romWith(std::initializer_list<Change> changes) const {
    std::vector<std::uint8_t> changed = rom;
    for (const Change& c : changes) changed[c.at] = c.value;
    return changed;
  }

  // The names in the working directory, sorted, each followed by a blank.
  std::string filesBeside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += name + " ";
    return all;
  }

  ScratchDir dir;
  Session session;
  std::vector<std::uint8_t> rom;
  std::string screen;
};

// Two writers of the ROM. The map block is saved after painting cells (1, 0) and (9, 9) of the
// Throne Room with 3: block bytes 850 and 899, so a write cut between them would leave a block
// that is neither old nor new. The song is the Throne Room's, one step on.
struct Writer {
  const char* keys;
  const char* retryKeys;  // the same save once more, after Yes
  const char* where;
  std::size_t firstAt;
  std::uint8_t firstAfter;
  std::size_t lastAt;
  std::uint8_t lastAfter;
};
constexpr Writer MapSave{"{RIGHT}+++{SPACE}{UP}{LEFT}{LEFT}{SPACE}S",
                         "S",
                         "writeMapBlock",
                         ThroneRoomAt,
                         0x53,
                         ThroneRoomLastAt,
                         0x63};
constexpr Writer SongSave{"M{DOWN}{ENTER}", "M{DOWN}{ENTER}", "runMusicEditor writing the song",
                          SongAt,           SongByte + 1,     SongAt,
                          SongByte + 1};
constexpr long BetweenThePaintedBytes = 870;

struct WriteFault {
  const char* errnoName;
  long afterBytes;  // bytes of the block that reach the file before the write fails
  Writer writer;
  int number;
  const char* description;
};

TEST_F(FileFaults, FailedWriteIsReportedAndLeavesTheOldBlockWholeAndASecondSaveWorks) {
  const WriteFault cases[] = {
      {"ENOSPC", 0, MapSave, 61, "Disk full"},
      {"ENOSPC", BetweenThePaintedBytes, MapSave, 61, "Disk full"},
      {"EDQUOT", 4096, MapSave, 61, "Disk full"},
      {"EIO", 0, MapSave, 57, "Device I/O error"},
      {"EIO", BetweenThePaintedBytes, MapSave, 57, "Device I/O error"},
      {"EBADF", 0, MapSave, 52, "Bad file name or number"},
      {"EACCES", 0, MapSave, 70, "Permission denied"},
      {"ENOSPC", 0, SongSave, 61, "Disk full"},
      {"EIO", 0, SongSave, 57, "Device I/O error"},
  };
  const std::string log = dir.file("faults.log");
  for (const WriteFault& c : cases) {
    SCOPED_TRACE(std::string(c.errnoName) + " after " + std::to_string(c.afterBytes) +
                 " bytes in " + c.writer.where);
    // The write fails once, as on a disk that fills up and is freed again.
    const Environment environment = {{"LD_PRELOAD", faultPreload()},
                                     {"QUARVEL_FAULT_FILE", "GAME.NES"},
                                     {"QUARVEL_FAULT_WRITE_ERRNO", c.errnoName},
                                     {"QUARVEL_FAULT_AFTER_BYTES", std::to_string(c.afterBytes)},
                                     {"QUARVEL_FAULT_TIMES", "1"},
                                     {"QUARVEL_FAULT_LOG", log}};
    const std::string madeFault = "write failed with " + std::string(c.errnoName) + " after " +
                                  std::to_string(c.afterBytes) + " bytes\n";

    std::filesystem::remove(log);
    EXPECT_EQ(runProgram(std::string(c.writer.keys) + "N", environment), 0);
    expectReport(screen, c.number, c.description, c.writer.where);
    EXPECT_EQ(readText(log), madeFault)
        << "one write failed, after that many bytes reached the file";
    EXPECT_EQ(differencesFrom(rom), "") << "the block's old bytes are back";
    EXPECT_EQ(filesBeside(), "GAME.NES dw1tiles.dw faults.log offset.dw output.txt screen.txt ")
        << "no temporary file is left";

    std::filesystem::remove(log);
    EXPECT_EQ(
        runProgram(std::string(c.writer.keys) + "Y" + c.writer.retryKeys + "{ESC}", environment),
        0);
    EXPECT_EQ(readText(log), madeFault);
    EXPECT_EQ(differencesFrom(romWith({{c.writer.firstAt, c.writer.firstAfter},
                                       {c.writer.lastAt, c.writer.lastAfter}})),
              "")
        << "after Yes the same save again writes exactly the asked-for byte";
  }
}

TEST_F(FileFaults, RomThatCannotBeOpenedForWritingLoadsAndRefusesSavesWithPermissionDenied) {
  for (const char* errnoName : {"EACCES", "EROFS"}) {
    SCOPED_TRACE(errnoName);
    const Environment environment = {{"LD_PRELOAD", faultPreload()},
                                     {"QUARVEL_FAULT_FILE", "GAME.NES"},
                                     {"QUARVEL_FAULT_OPEN_ERRNO", errnoName}};
    EXPECT_EQ(runProgram(std::string(MapSave.keys) + "N", environment), 0);
    expectReport(screen, 70, "Permission denied", "writeMapBlock");
    EXPECT_EQ(differencesFrom(rom), "");

    // Yes goes back to the editor, which still moves its cursor; saving is refused again, and
    // the map, still unsaved, is asked about on ESC.
    EXPECT_EQ(runProgram(std::string(MapSave.keys) + "Y{RIGHT}{RIGHT}SY{ESC}N", environment), 0);
    EXPECT_NE(screen.find("Page=5  X,Y=1,9"), std::string::npos) << screen;
    EXPECT_EQ(differencesFrom(rom), "");
  }
}

// The report is a screen over the editor: Yes takes it away to the pixel, and the editor, which
// went on after the failed save, shows what it showed before S; the map stays unsaved.
TEST_F(FileFaults, ReportAnsweredYesLeavesTheScreenAsItWasBeforeTheFailedSave) {
  const Environment environment = {{"LD_PRELOAD", faultPreload()},
                                   {"QUARVEL_FAULT_FILE", "GAME.NES"},
                                   {"QUARVEL_FAULT_OPEN_ERRNO", "EACCES"}};
  const std::string paint = "{RIGHT}+++{SPACE}{UP}{LEFT}{LEFT}{SPACE}";
  EXPECT_EQ(runProgram(paint, environment), platform::KeysExhaustedStatus);
  const std::string beforeSave = screen;
  EXPECT_EQ(runProgram(paint + "S", environment), platform::KeysExhaustedStatus);
  expectReport(screen, 70, "Permission denied", "writeMapBlock");
  EXPECT_EQ(runProgram(paint + "Sx{UP}Y", environment), platform::KeysExhaustedStatus);
  EXPECT_EQ(screen, beforeSave);
  EXPECT_EQ(differencesFrom(rom), "");
}

TEST_F(FileFaults, RomRemovedWhileTheEmulatorRanIsReportedNotFoundAndNeverMadeAgain) {
  const std::string emulator = dir.file("vanish.sh");
  std::ofstream(emulator) << "#!/bin/sh\nrm -f \"$1\"\n";
  std::filesystem::permissions(emulator, std::filesystem::perms::owner_all);
  const Environment environment = {{"QUARVEL_EMULATOR", emulator}};

  // N saves the map and starts the emulator, which removes the ROM; then S saves a paint.
  EXPECT_EQ(runProgram("N+{SPACE}SN", environment), 0);
  expectReport(screen, 53, "File not found", "writeMapBlock");
  EXPECT_FALSE(romExistsInAnyCase(dir.path())) << "the save did not make a new ROM file";

  EXPECT_EQ(runProgram("N+{SPACE}SYM", environment), platform::KeysExhaustedStatus);
  expectReport(screen, 53, "File not found", "runMusicEditor reading the song");

  EXPECT_EQ(runProgram("N+{SPACE}SYMY{ESC}{RIGHT}{RIGHT}{ESC}N", environment), 0);
  EXPECT_NE(screen.find("Page=5  X,Y=2,0"), std::string::npos) << screen;
  EXPECT_FALSE(romExistsInAnyCase(dir.path()));
}

struct TileFileFault {
  const char* name;
  std::optional<std::size_t> keptBytes;  // none: the file is missing
  int number;
  const char* description;
};

TEST_F(FileFaults, MissingOrTruncatedTilePicturesAreReportedAndStartUpCarriesOn) {
  const std::vector<std::uint8_t> tiles = readFile(dir.file("dw1tiles.dw"));
  const TileFileFault cases[] = {
      {"missing", std::nullopt, 53, "File not found"},
      {"empty", 0, 54, "Bad file mode"},
      {"cut inside its header", 3, 54, "Bad file mode"},
      {"cut inside its pictures", tiles.size() / 2, 54, "Bad file mode"},
      {"one byte short", tiles.size() - 1, 54, "Bad file mode"},
  };
  const auto& layout = rom::layoutFor(rom::RomEdition::DragonWarrior);
  for (const TileFileFault& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("dw1tiles.dw"));
    if (c.keptBytes) {
      testing::writeFile(
          dir.file("dw1tiles.dw"),
          {tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(*c.keptBytes)});
    }

    EXPECT_EQ(runInProcess("N"), 0);
    expectReport(screen, c.number, c.description, "loadTileSheet");
    EXPECT_EQ(std::filesystem::exists(dir.file("dw1tiles.dw")), c.keptBytes.has_value())
        << "a missing picture file is not made";

    // Yes: the palette, the chest and stairs tables and the editor follow; the pictures stay as
    // they were (none), and the editor still takes keys and saves.
    EXPECT_EQ(runInProcess("Y{RIGHT}{RIGHT}S"), platform::KeysExhaustedStatus);
    const ui::Session& s = session.s();
    EXPECT_TRUE(std::all_of(s.TileSheet.begin(), s.TileSheet.end(), [](auto w) { return w == 0; }));
    EXPECT_EQ(s.TreasureTable[0].map, rom[static_cast<std::size_t>(layout.treasureTable)]);
    EXPECT_EQ(s.editor.currentMap, 5);
    EXPECT_EQ(session.platform->screen.mode, platform::ScreenMode::Picture);
    EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=2,0");
    EXPECT_EQ(differencesFrom(rom), "") << "a save of the unchanged map writes the bytes it read";
  }
}

TEST_F(FileFaults, ShortRomLoadsWhatItHoldsAndSavesOnlyWhatTheUserAskedFor) {
  rom.resize(ShortRomBytes);

  // Loading reads what the file holds; the rest of each buffer stays as it was.
  EXPECT_EQ(runInProcess("{ESC}"), 0);
  const ui::Session& loaded = session.s();
  const std::size_t held = ShortRomBytes - MapBlockAt;
  EXPECT_TRUE(std::equal(loaded.MapBlock.begin(), loaded.MapBlock.begin() + held,
                         rom.begin() + MapBlockAt));
  EXPECT_TRUE(std::all_of(loaded.MapBlock.begin() + held, loaded.MapBlock.end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(loaded.TreasureTable[0].map, 0) << "the table lies past the end: nothing read";
  EXPECT_EQ(differencesFrom(rom), "");

  // Saving the Throne Room, which lies inside the file, writes only its bytes: the file keeps its
  // length.
  EXPECT_EQ(runInProcess(std::string(MapSave.keys) + "{ESC}"), 0);
  EXPECT_EQ(differencesFrom(romWith({{ThroneRoomAt, 0x53}, {ThroneRoomLastAt, 0x63}})), "");
  EXPECT_EQ(romOnDisk().size(), ShortRomBytes);

  // A save that fails part-way leaves the old length and bytes.
  testing::writeFile(dir.file("GAME.NES"), rom);
  const Environment diskFills = {{"LD_PRELOAD", faultPreload()},
                                 {"QUARVEL_FAULT_FILE", "GAME.NES"},
                                 {"QUARVEL_FAULT_WRITE_ERRNO", "ENOSPC"},
                                 {"QUARVEL_FAULT_AFTER_BYTES", std::to_string(held + 100)},
                                 {"QUARVEL_FAULT_TIMES", "1"}};
  EXPECT_EQ(runProgram(std::string(MapSave.keys) + "N", diskFills), 0);
  expectReport(screen, 61, "Disk full", MapSave.where);
  EXPECT_EQ(differencesFrom(rom), "");

  // The song lies past the end: writing it there would leave a gap nobody asked for.
  EXPECT_EQ(runInProcess(std::string(SongSave.keys) + "N"), 0);
  expectReport(screen, 54, "Bad file mode", SongSave.where);
  EXPECT_EQ(differencesFrom(rom), "");
  EXPECT_EQ(runInProcess(std::string(SongSave.keys) + "Y{RIGHT}"), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(21, 62, 15), "Page=5  X,Y=1,0");
  EXPECT_EQ(differencesFrom(rom), "");
}

// The specials editor moves chest 1, the first staircase's down end and its up end to the cursor
// and saves them: three tables in one save. Killed at any moment of that save, the program leaves
// the ROM as it was or as saved, never some tables saved and others not.
TEST_F(FileFaults, SaveKilledAtAnyMomentLeavesTheWholeOldRomOrTheWholeNewOne) {
  constexpr const char* MoveAndSave =
      "T{ENTER}{RIGHT}{ENTER}{RIGHT}{ENTER}{DOWN}{ENTER}{RIGHT}{ENTER}{DOWN}{DOWN}{ENTER}S{ESC}N{"
      "ESC}";
  EXPECT_EQ(runProgram(MoveAndSave), 0);
  const std::vector<std::uint8_t> saved = romOnDisk();
  const auto& layout = rom::layoutFor(rom::RomEdition::DragonWarrior);
  const auto changed = testing::changedRanges(rom, saved);
  auto touches = [&](std::size_t first, std::size_t bytes) {
    return std::any_of(changed.begin(), changed.end(), [&](const testing::ByteRange& r) {
      return r.last >= first && r.first < first + bytes;
    });
  };
  ASSERT_TRUE(touches(static_cast<std::size_t>(layout.treasureTable), 124) &&
              touches(static_cast<std::size_t>(layout.stairsDownTable), 153) &&
              touches(static_cast<std::size_t>(layout.stairsUpTable), 153))
      << "the save changes all three tables";

  for (long killAfter :
       {0L, 1L, 2L, 0x5DDEL, 0x5DE1L, 0xF3D9L, 0xF472L, static_cast<long>(rom.size()) - 1}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " bytes");
    const Environment environment = {{"LD_PRELOAD", faultPreload()},
                                     {"QUARVEL_FAULT_FILE", "GAME.NES"},
                                     {"QUARVEL_FAULT_KILL_AFTER_BYTES", std::to_string(killAfter)}};
    EXPECT_EQ(runProgram(MoveAndSave, environment), 128 + SIGKILL);
    const std::vector<std::uint8_t> onDisk = romOnDisk();
    EXPECT_TRUE(onDisk == rom || onDisk == saved) << "changed: " << differencesFrom(rom);
  }
}

// Whether some process waits for a lock on the file open as `fd` (a "->" line of /proc/locks).
bool waitsForLock(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  std::string inode(1, ':');
  inode += std::to_string(st.st_ino);
  inode += ' ';
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

// Another program holds the ROM's lock and saves a change of its own while Quarvel saves the
// Throne Room: Quarvel waits for the lock and keeps the other change.
TEST_F(FileFaults, SaveWaitsForAnotherWritersLockAndKeepsItsChange) {
  testing::writeFile(dir.file("GAME.NES"), rom);
  const int held = ::open(dir.file("GAME.NES").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const std::string keys = std::string(MapSave.keys) + "{ESC}";
  std::vector<std::string> args = {QUARVEL_BINARY, "--headless", "--keys", keys, "GAME"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, QUARVEL_BINARY, nullptr, nullptr, argv.data(), environ), 0);

  // The other writer goes on once Quarvel waits for the lock (or has ended without waiting).
  int status = 0;
  bool ended = false;
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && !waitsForLock(held)) {
    ::usleep(10000);
  }
  // It saves a new file under the ROM's name, then lets go of the lock.
  const std::vector<std::uint8_t> other = romWith({{SongAt, 0x0E}});
  testing::writeFile(dir.file("other.tmp"), other);
  std::filesystem::rename(dir.file("other.tmp"), dir.file("GAME.NES"));
  ::close(held);

  if (!ended) {
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(
      differencesFrom(romWith({{SongAt, 0x0E}, {ThroneRoomAt, 0x53}, {ThroneRoomLastAt, 0x63}})),
      "")
      << "both saves are in the file";
}

// --backup killed while it copies: no file ever has the backup's name unless it is whole, and the
// next start-up removes the copy's temporary file once it is a minute old.
TEST_F(FileFaults, BackupKilledPartWayLeavesNoBackupAndItsTemporaryFileGoesLater) {
  testing::writeFile(dir.file("GAME.NES"), rom);
  const auto run = [&](const Environment& environment) {
    testing::EnvironmentVariables scoped(environment);
    return testing::runQuarvel({"--headless", "--backup", "--keys", "{RIGHT}+++{SPACE}S", "GAME"},
                               "output.txt");
  };
  EXPECT_EQ(run({{"LD_PRELOAD", faultPreload()},
                 {"QUARVEL_FAULT_FILE", "GAME.NES"},
                 {"QUARVEL_FAULT_KILL_AFTER_BYTES", "20000"}}),
            128 + SIGKILL);
  EXPECT_EQ(romOnDisk(), rom);
  EXPECT_FALSE(std::filesystem::exists(dir.file("GAME.NES.bak"))) << filesBeside();
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with(".quarvel-")) left.push_back(entry.path());
  }
  ASSERT_EQ(left.size(), 1u) << filesBeside();

  // A minute later, the next run takes it away and makes a whole backup.
  std::filesystem::last_write_time(
      left[0], std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  EXPECT_EQ(run({}), platform::KeysExhaustedStatus);
  EXPECT_FALSE(std::filesystem::exists(left[0])) << filesBeside();
  EXPECT_EQ(readFile(dir.file("GAME.NES.bak")), rom);
}

}  // namespace
}  // namespace quarvel
