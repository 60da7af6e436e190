// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support: a scratch working directory, fixture ROMs made by our own code, and a headless
// session whose keys come from a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/state.hpp"
#include "platform/platform.hpp"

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
std::vector<std::uint8_t> makeFixtureRom(app::RomEdition edition);

std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The byte ranges [first, last] where two files differ.
struct ByteRange {
  std::size_t first;
  std::size_t last;
  bool operator==(const ByteRange&) const = default;
};
std::vector<ByteRange> changedRanges(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after);

// A headless platform and a shared state as start-up leaves them, without running start-up.
struct Session {
  std::unique_ptr<platform::Platform> platform;
  std::unique_ptr<app::SharedState> state;

  Session();
  app::SharedState& s() { return *state; }
  // Replaces the pending keys with the parsed script (see platform::parseKeyScript).
  void keys(const std::string& script);
  // Runs `body`; returns the ProgramEnd status it ended with, or -1 when it returned normally.
  int run(const std::function<void()>& body);
  std::vector<std::string> screenText() const;
  // The whole screen text as one string, lines joined with '\n'.
  std::string screenDump() const;
  // `count` characters of text row `row` from `column` (both from 1), as UTF-8; count -1 means
  // to the end of the row.
  std::string textAt(int row, int column, int count = -1) const;
};

// Runs the quarvel program with the arguments (no shell) in the current directory and returns its
// exit status; its standard output and error go to `outputFile` when given.
int runQuarvel(const std::vector<std::string>& args, const std::string& outputFile = "");

}  // namespace quarvel::testing
