// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support: a scratch working directory, fixture ROMs made by our own code, and a headless
// session whose keys come from a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::testing {

constexpr std::size_t FixtureRomBytes = 16 + 4 * 16384 + 2 * 8192;

// A fresh directory that becomes the working directory while the object lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A ROM of the real size with the edition's signature at 0x10 and every other byte a pattern of
// its offset (so any misplaced read or write shows).
std::vector<std::uint8_t> makeFixtureRom(rom::RomEdition edition);

// The sample workspace's tile pictures and row lengths, written into `dir` as dw1tiles.dw and
// offset.dw: the side files a fixture ROM is opened with.
void writeSampleSideFiles(const std::filesystem::path& dir);

// Record `index` of a ROM image's chest table or of one of its staircase tables, at the
// edition's offsets.
struct ChestBytes {
  std::uint8_t map, x, y, contents;
};
struct StairBytes {
  std::uint8_t map, x, y;
};
enum class StairsTable { Down, Up };
void setChest(std::vector<std::uint8_t>& rom, rom::RomEdition edition, std::size_t index,
              ChestBytes chest);
void setStairEnd(std::vector<std::uint8_t>& rom, rom::RomEdition edition, StairsTable table,
                 std::size_t index, StairBytes end);

std::vector<std::uint8_t> readFile(const std::string& path);
// The whole file as text; empty when it cannot be read.
std::string readText(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The byte ranges [first, last] where two files differ.
struct ByteRange {
  std::size_t first;
  std::size_t last;
  bool operator==(const ByteRange&) const = default;
};
std::vector<ByteRange> changedRanges(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after);

// What Session::run returns when the body returned without ending the program.
constexpr int ReturnedNormally = -1;

// A headless platform and a shared state as start-up leaves them, without running start-up.
struct Session {
  std::unique_ptr<platform::Platform> platform;
  std::unique_ptr<ui::Session> state;

  Session();
  ui::Session& s() { return *state; }
  // Replaces the pending keys with the parsed script (see platform::parseKeyScript).
  void keys(const std::string& script);
  // Runs `body`; returns the ProgramEnd status it ended with, or ReturnedNormally.
  int run(const std::function<void()>& body);
  std::vector<std::string> screenText() const;
  // The whole screen text as one string, lines joined with '\n'.
  std::string screenDump() const;
  // `count` characters of text row `row` from `column` (both from 1), as UTF-8; count -1 means
  // to the end of the row.
  std::string textAt(int row, int column, int count = -1) const;
  // Text row `row` of the side panel, from column 62 to the end, blanks at the end dropped.
  std::string panelText(int row) const;
  // panelText of the rows `firstRow` to `lastRow`, each followed by '\n'.
  std::string panelText(int firstRow, int lastRow) const;
  // The colour index of screen pixel (x, y).
  int pixel(int x, int y) const;
  // What the sound log at platform->soundLogPath holds; empty when there is none.
  std::string soundLog() const;
};

// The line the sound log gets for a tune played.
std::string playedTune(std::string_view tune);

// `count` characters of text row `row` of the screen from `column` (both from 1), as UTF-8;
// count -1 means to the end of the row.
std::string screenTextAt(const platform::Screen& screen, int row, int column, int count = -1);

// Runs the quarvel program with the arguments (no shell) in the current directory and returns its
// exit status; its standard output and error go to `outputFile` when given.
int runQuarvel(const std::vector<std::string>& args, const std::string& outputFile = "");

}  // namespace quarvel::testing
