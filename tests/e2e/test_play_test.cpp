// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// X plays the current map from a temporary copy of the ROM: a stand-in emulator records what it
// was given; the ROM must stay as it was and the copy must be gone afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.hpp"
#include "platform/screen.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/text.hpp"
#include "support/environment_variable.hpp"
#include "support/start_routine_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

extern "C" char** environ;

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using rom::RomEdition;

// The bottom row of the screen, where the editor says why the emulator did not run.
constexpr int ReasonRow = 30;
using testing::readFile;
using testing::readText;
using testing::ScratchDir;
using testing::Session;

using testing::EnvironmentVariable;

class TestPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    fs::create_directory(temp);
    // The stand-in emulator: its arguments, the bytes it was given, the folder as it saw it, and
    // a save file beside the copy, as emulators write them.
    std::ofstream(emulator) << "#!/bin/sh\n"
                            << "printf '%s\\n' \"$#\" \"$1\" > '" << dir.file("args.txt") << "'\n"
                            << "cp \"$1\" '" << dir.file("seen.NES") << "'\n"
                            << "echo save > \"${1%.NES}.sav\"\n";
    fs::permissions(emulator, fs::perms::owner_all);
  }

  struct Run {
    int status;
    std::vector<std::uint8_t> pixels;
    std::string soundLog;
    std::string text;
    std::string title;
  };

  Run run(const std::string& keys, const std::string& emulatorPath) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    fs::remove(dir.file("args.txt"));
    fs::remove(dir.file("seen.NES"));
    EnvironmentVariable chosen("QUARVEL_EMULATOR", emulatorPath);
    EnvironmentVariable tmp("TMPDIR", tmpdir);
    Session session;
    session.platform->soundLogPath = dir.file("sound.log");
    std::ofstream(dir.file("sound.log"), std::ios::trunc);
    session.keys(keys);
    const int status = session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
    const auto& pixels = session.platform->screen.pixels;
    return {status,
            {pixels.begin(), pixels.end()},
            session.soundLog(),
            session.screenDump(),
            session.platform->title};
  }

  bool tempIsEmpty() const { return fs::is_empty(temp); }

  // The screen without the two bottom rows left of the panel, where test play says where the
  // game started.
  static std::vector<std::uint8_t> aboveStartLines(std::vector<std::uint8_t> pixels) {
    const auto width = static_cast<std::size_t>(platform::ScreenWidthPx);
    const auto top = static_cast<std::size_t>((ReasonRow - 2) * platform::CellHeightPx);
    for (std::size_t at = top * width; at < pixels.size(); ++at) {
      if (at % width < 480) pixels[at] = 0;
    }
    return pixels;
  }

  // Text rows 29 and 30 from column 1, blanks at the end dropped.
  static std::vector<std::string> startLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> bottom;
    for (int row = 1; row <= ReasonRow && std::getline(lines, line); ++row) {
      if (row < ReasonRow - 1) continue;
      // The first 60 characters of the UTF-8 line; a cell of picture shows as U+FFFD.
      std::size_t end = 0;
      for (int column = 0; column < 60 && end < line.size(); ++column) {
        do ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80);
      }
      line.resize(end);
      const std::string picture = "\xEF\xBF\xBD";
      while (!line.empty() && (line.ends_with(' ') || line.ends_with(picture))) {
        line.resize(line.size() - (line.ends_with(' ') ? 1 : picture.size()));
      }
      bottom.push_back(line);
    }
    return bottom;
  }

  ScratchDir dir;
  fs::path temp = dir.path() / "tmp";
  std::string tmpdir = temp.string();
  std::string emulator = dir.file("emulator.sh");
  std::vector<std::uint8_t> rom;
};

TEST_F(TestPlay, TheCopyHoldsTheUnsavedEditTheRomStaysAndTheCopyGoes) {
  // What the ROM would hold had the edit been saved.
  run("{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}S", "/nonexistent/emulator");
  const std::vector<std::uint8_t> saved = readFile(dir.file("GAME.NES"));
  ASSERT_NE(saved, rom);
  const Run unplayed = run("{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}", "/nonexistent/emulator");

  const Run played = run("{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}X", emulator);
  EXPECT_EQ(played.status, platform::KeysExhaustedStatus);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom) << "the ROM itself is never written";
  EXPECT_EQ(readFile(dir.file("seen.NES")), saved) << "the copy holds the map with its edits";

  std::ifstream args(dir.file("args.txt"));
  std::string count;
  std::string copy;
  std::getline(args, count);
  std::getline(args, copy);
  EXPECT_EQ(count, "1");
  const fs::path copyPath(copy);
  EXPECT_EQ(copyPath.filename(), "GAME.NES") << "the copy keeps the ROM's name";
  EXPECT_EQ(copyPath.parent_path().parent_path(), temp) << "in a folder of its own";
  EXPECT_FALSE(fs::exists(copyPath.parent_path())) << "the folder, copy and save are removed";
  EXPECT_TRUE(tempIsEmpty());
  EXPECT_TRUE(played.soundLog.empty()) << played.soundLog;

  // The editor comes back with the edits still unsaved in it, drawn as before; a save keeps them.
  // This ROM's start routine is none the game knows, so the copy starts from the title.
  EXPECT_TRUE(aboveStartLines(played.pixels) == aboveStartLines(unplayed.pixels));
  EXPECT_EQ(startLines(played.text),
            (std::vector<std::string>{"Test play starts from the title:",
                                      "this ROM's start routine is not the known one"}));
  run("{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}XS", emulator);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), saved);
}

// Playing saves nothing: the title still marks the map unsaved and its steps still undo.
TEST_F(TestPlay, TheEditsStayUnsavedAndUndoableAfterPlaying) {
  const std::string edits = "{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}";
  const Run unplayed = run(edits, emulator);
  ASSERT_TRUE(unplayed.title.ends_with(" *")) << unplayed.title;
  const Run played = run(edits + "X", emulator);
  EXPECT_EQ(played.title, unplayed.title);

  const Run undone = run(edits + "{CTRLZ}{CTRLZ}", emulator);
  const Run playedUndone = run(edits + "X{CTRLZ}{CTRLZ}", emulator);
  EXPECT_TRUE(aboveStartLines(playedUndone.pixels) == aboveStartLines(undone.pixels));
  EXPECT_FALSE(playedUndone.pixels == played.pixels);
  EXPECT_EQ(playedUndone.title, undone.title);
  EXPECT_EQ(playedUndone.soundLog.find(testing::playedTune(platform::RefusalTune)),
            std::string::npos)
      << playedUndone.soundLog;
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

// The copy's new game starts at the map and cell of the cursor: the unmodified start routine is
// rewritten with the map, the cell and its pixel position, and no other byte changes.
TEST_F(TestPlay, TheCopyStartsAtTheCursor) {
  rom = testing::romWithStartRoutine();
  const std::string edits = "{RIGHT}+++{SPACE}{DOWN}{TAB}{RIGHT}";
  run(edits + "S", "/nonexistent/emulator");
  std::vector<std::uint8_t> expected = readFile(dir.file("GAME.NES"));
  // The Throne Room, cell 2,1.
  const std::vector<std::uint8_t> routine = {
      0xA9, 0x02, 0x85, 0x3A, 0x85, 0x8E, 0xA9, 0x01, 0x85, 0x3B, 0x85, 0x8F, 0xA9, 0x20,
      0x85, 0x90, 0xA9, 0x10, 0x85, 0x92, 0xA9, 0x00, 0x85, 0x91, 0xA9, 0x00, 0x85, 0x93,
      0xA9, 0x00, 0x85, 0xD6, 0x85, 0xDB, 0xA9, 0x05, 0x85, 0x45, 0xEA, 0xEA, 0xEA, 0xEA};
  std::copy(routine.begin(), routine.end(), expected.begin() + 0xCBA6);

  const Run played = run(edits + "X", emulator);
  EXPECT_EQ(readFile(dir.file("seen.NES")), expected);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom) << "the ROM itself is never written";
  EXPECT_EQ(startLines(played.text), (std::vector<std::string>{"", "Test play starts at 5 2,1"}));
  EXPECT_TRUE(played.soundLog.empty()) << played.soundLog;
  EXPECT_TRUE(tempIsEmpty());
}

// In the run editor the game starts on the overworld at the run cursor's cell, and the copy holds
// the run bytes' unsaved edits.
TEST_F(TestPlay, TheOverworldRunEditorStartsAtItsCursor) {
  rom = testing::romWithStartRoutine();
  const std::string edits = "O{DOWN}{DOWN}{DOWN}+";
  run(edits + "{ESC}Y", "/nonexistent/emulator");
  std::vector<std::uint8_t> expected = readFile(dir.file("GAME.NES"));
  ASSERT_NE(expected, rom);
  const std::vector<std::uint8_t> routine = {
      0xA9, 0x00, 0x85, 0x3A, 0x85, 0x8E, 0xA9, 0x03, 0x85, 0x3B, 0x85, 0x8F, 0xA9, 0x00,
      0x85, 0x90, 0xA9, 0x30, 0x85, 0x92, 0xA9, 0x00, 0x85, 0x91, 0xA9, 0x00, 0x85, 0x93,
      0xA9, 0x00, 0x85, 0xD6, 0x85, 0xDB, 0xA9, 0x01, 0x85, 0x45, 0xEA, 0xEA, 0xEA, 0xEA};
  std::copy(routine.begin(), routine.end(), expected.begin() + 0xCBA6);

  const Run played = run(edits + "X", emulator);
  EXPECT_EQ(readFile(dir.file("seen.NES")), expected);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
  EXPECT_EQ(startLines(played.text), (std::vector<std::string>{"", "Test play starts at 1 0,3"}));
}

// In the cell editor the copy holds the painted cells as keeping and saving them would write them,
// and the game starts at the cell cursor.
TEST_F(TestPlay, TheOverworldCellEditorPlaysThePaintedCellsFromItsCursor) {
  rom = testing::romWithStartRoutine();
  testing::layOutOverworld(rom, RomEdition::DragonWarrior, testing::plainOverworldRows());
  // Terrain 0 on row 1's last mountain cell: the row still fits its 8 bytes.
  std::string edits = "OE{DOWN}";
  for (int k = 0; k < 15; ++k) edits += "{RIGHT}";
  edits += "{SPACE}";
  run(edits + "SS", "/nonexistent/emulator");
  std::vector<std::uint8_t> expected = readFile(dir.file("GAME.NES"));
  ASSERT_NE(expected, rom);
  const std::vector<std::uint8_t> routine = {
      0xA9, 0x0F, 0x85, 0x3A, 0x85, 0x8E, 0xA9, 0x01, 0x85, 0x3B, 0x85, 0x8F, 0xA9, 0xF0,
      0x85, 0x90, 0xA9, 0x10, 0x85, 0x92, 0xA9, 0x00, 0x85, 0x91, 0xA9, 0x00, 0x85, 0x93,
      0xA9, 0x00, 0x85, 0xD6, 0x85, 0xDB, 0xA9, 0x01, 0x85, 0x45, 0xEA, 0xEA, 0xEA, 0xEA};
  std::copy(routine.begin(), routine.end(), expected.begin() + 0xCBA6);

  const Run played = run(edits + "X", emulator);
  EXPECT_EQ(readFile(dir.file("seen.NES")), expected);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
  EXPECT_EQ(startLines(played.text), (std::vector<std::string>{"", "Test play starts at 1 15,1"}));
}

// Dragon Quest's start routine is not known: the copy holds only the edits, the refusal tune
// plays and the bottom rows say the game starts from the title.
TEST_F(TestPlay, DragonQuestStartsFromTheTitle) {
  rom = testing::romWithStartRoutine(RomEdition::DragonQuest);
  const Run played = run("X", emulator);
  EXPECT_EQ(readFile(dir.file("seen.NES")), rom);
  EXPECT_EQ(startLines(played.text), (std::vector<std::string>{"Test play starts from the title:",
                                                               "not known for this edition"}));
  EXPECT_NE(played.soundLog.find(testing::playedTune(platform::RefusalTune)), std::string::npos);
}

TEST_F(TestPlay, WithoutAnEmulatorItRefusesAndWritesNothing) {
  const Run unplayed = run("{RIGHT}+++{SPACE}", "/nonexistent/emulator");
  const Run played = run("{RIGHT}+++{SPACE}X", "/nonexistent/emulator");
  EXPECT_EQ(played.status, platform::KeysExhaustedStatus);
  EXPECT_NE(played.soundLog.find(testing::playedTune(platform::RefusalTune)), std::string::npos);
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
  EXPECT_TRUE(tempIsEmpty());
  // As with the emulator key, the bottom row says why; the rest of the screen is as before.
  // It is cut to the 60 columns left of the panel.
  const std::string reason =
      std::string("No emulator found: QUARVEL_EMULATOR names /nonexistent/emulator").substr(0, 60);
  std::istringstream lines(played.text);
  std::string line;
  for (int row = 1; row <= ReasonRow && std::getline(lines, line); ++row) {
  }
  EXPECT_EQ(line.substr(0, reason.size()), reason) << played.text;
  ASSERT_EQ(played.pixels.size(), unplayed.pixels.size());
  const auto width = static_cast<std::size_t>(platform::ScreenWidthPx);
  const std::size_t reasonTop = static_cast<std::size_t>((ReasonRow - 1) * platform::CellHeightPx);
  const std::size_t reasonRight = reason.size() * static_cast<std::size_t>(platform::CellWidthPx);
  for (std::size_t at = 0; at < played.pixels.size(); ++at) {
    const std::size_t y = at / width;
    const std::size_t x = at % width;
    if (y >= reasonTop && y < reasonTop + platform::CellHeightPx && x < reasonRight) continue;
    ASSERT_EQ(played.pixels[at], unplayed.pixels[at]) << "pixel " << x << "," << y;
  }
}

TEST_F(TestPlay, AFolderForTheCopyThatCannotBeMadeIsReportedAndNothingStarts) {
  tmpdir = dir.file("no-such-folder");
  // The run ends at the report, waiting for its answer.
  const Run played = run("{RIGHT}+++{SPACE}X", emulator);
  EXPECT_EQ(played.status, platform::KeysExhaustedStatus);
  EXPECT_NE(played.text.find("Unhandled Error #76"), std::string::npos) << played.text;
  EXPECT_FALSE(fs::exists(dir.file("args.txt")));
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
  EXPECT_FALSE(fs::exists(tmpdir));
}

// An empty TMPDIR chooses nothing: the copy goes under /tmp.
TEST_F(TestPlay, AnEmptyTmpdirMeansTmp) {
  tmpdir = "";
  const Run played = run("{RIGHT}+++{SPACE}X", emulator);
  EXPECT_EQ(played.text.find("Unhandled Error"), std::string::npos) << played.text;
  std::ifstream args(dir.file("args.txt"));
  std::string count;
  std::string copy;
  std::getline(args, count);
  std::getline(args, copy);
  EXPECT_EQ(fs::path(copy).parent_path().parent_path(), "/tmp") << copy;
  EXPECT_FALSE(copy.empty() || fs::exists(fs::path(copy).parent_path()));
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

// SIGTERM, SIGHUP or SIGINT while the emulator runs: the play folder goes, then Quarvel ends by
// that signal. The stand-in emulator notes its copy's name and process number, then sleeps.
TEST_F(TestPlay, AnEndingSignalDuringPlayRemovesTheFolderFirst) {
  const std::string sleeper = dir.file("sleeper.sh");
  std::ofstream(sleeper) << "#!/bin/sh\necho $$ > '" << dir.file("pid.txt") << "'\necho \"$1\" > '"
                         << dir.file("copy.new") << "'\nmv '" << dir.file("copy.new") << "' '"
                         << dir.file("copy.txt") << "'\nexec sleep 60\n";
  fs::permissions(sleeper, fs::perms::owner_all);
  testing::writeFile(dir.file("GAME.NES"), rom);
  EnvironmentVariable chosen("QUARVEL_EMULATOR", sleeper);
  EnvironmentVariable tmp("TMPDIR", tmpdir);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove(dir.file("copy.txt"));
    std::string binary = QUARVEL_BINARY;
    std::vector<std::string> args = {binary, "--headless", "--keys", "X", "GAME"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t quarvel = 0;
    ASSERT_EQ(::posix_spawn(&quarvel, binary.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    for (int waited = 0; !fs::exists(dir.file("copy.txt")) && waited < 1000; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(dir.file("copy.txt")));
    std::string copy;
    std::getline(std::ifstream(dir.file("copy.txt")), copy);
    const fs::path folder = fs::path(copy).parent_path();
    EXPECT_TRUE(fs::exists(folder)) << folder;
    ::kill(quarvel, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(quarvel, &status, 0), quarvel);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(fs::exists(folder)) << folder;
    EXPECT_TRUE(tempIsEmpty());
    pid_t emulatorPid = 0;
    std::ifstream(dir.file("pid.txt")) >> emulatorPid;
    if (emulatorPid > 0) ::kill(emulatorPid, SIGKILL);
  }
  EXPECT_EQ(readFile(dir.file("GAME.NES")), rom);
}

}  // namespace
}  // namespace quarvel
