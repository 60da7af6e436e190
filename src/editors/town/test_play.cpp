// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/town/test_play.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "document/map_loader.hpp"
#include "document/overworld_files.hpp"
#include "editors/town/emulator.hpp"
#include "platform/files/file_io.hpp"
#include "platform/processes.hpp"
#include "platform/sound.hpp"
#include "rom/text.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/current_map.hpp"
#include "ui/error_report.hpp"
#include "ui/grid_painter.hpp"

namespace quarvel::editors {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Where = "testPlay";
constexpr std::string_view FolderPattern = "quarvel-play-XXXXXX";

// TMPDIR when it names anything, else /tmp; a TMPDIR that is set but empty means no choice.
fs::path temporaryFolder() {
  const char* chosen = std::getenv("TMPDIR");
  return chosen != nullptr && *chosen != '\0' ? fs::path(chosen) : fs::path("/tmp");
}

// A new folder of our own under the system's temporary folder, removed with all it holds when
// the object goes.
class PlayFolder {
 public:
  PlayFolder() {
    std::string pattern = (temporaryFolder() / FolderPattern).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    } else {
      failure_ = platform::errorNumberFor(errno, pattern);
    }
  }
  ~PlayFolder() { remove(); }
  void remove() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    path_.clear();
  }
  // Leaves the folder for whoever still uses it.
  void keep() { path_.clear(); }
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;

  bool made() const { return !path_.empty(); }
  // The run-time error number of why the folder could not be made.
  int failure() const { return failure_; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int failure_ = 0;
};

// MapBlock as a save would write it, leaving the shared one untouched.
std::vector<std::uint8_t> mapBlockWithCurrentMap(platform::Platform& p, ui::Session& s) {
  const auto kept = s.MapBlock;
  ui::storeMap(p, s, s.editor.currentMap);
  std::vector<std::uint8_t> block(s.MapBlock.begin(), s.MapBlock.end());
  s.MapBlock = kept;
  return block;
}

bool writeEdits(platform::Platform& p, ui::Session& s, PlayEdits edits, const std::string& copy) {
  if (edits == PlayEdits::Overworld) {
    return !ui::reportError(p, document::writeOverworldBytes(s, copy));
  }
  const std::vector<std::uint8_t> block = mapBlockWithCurrentMap(p, s);
  // Only the map's own bytes and its roof's, as a save writes them.
  return !ui::reportError(p, document::writeMapBytes(s, s.editor.currentMap, block, copy));
}

// Rewrites the copy's start routine when it is the known one; only its 42 bytes are written.
std::optional<rom::StartPatchResult> writeStart(platform::Platform& p, ui::Session& s,
                                                rom::StartPosition start, const std::string& copy) {
  std::vector<std::uint8_t> bytes;
  {
    auto [file, failedOpen] = platform::openFile(copy, Where);
    ui::reportError(p, failedOpen);
    const platform::FileResult<std::int64_t> length = platform::fileLength(file, Where);
    ui::reportError(p, length.error);
    bytes.resize(static_cast<std::size_t>(length.value));
    const platform::FileResult<std::size_t> read =
        platform::readBlock(s.files, file, 0, bytes, Where);
    ui::reportError(p, read.error);
    bytes.resize(read.value);
  }
  const rom::StartPatchResult result = rom::patchStartPosition(bytes, s.edition, start);
  if (result != rom::StartPatchResult::Patched) return result;
  const platform::ByteWrite write{rom::StartRoutineOffset,
                                  std::span<const std::uint8_t>(bytes).subspan(
                                      rom::StartRoutineOffset, rom::StartRoutineBytes)};
  if (ui::reportError(p, platform::writeRanges(s.files, copy, {&write, 1}, Where))) {
    return std::nullopt;
  }
  return result;
}

std::vector<std::string> startLines(rom::StartPatchResult result, rom::StartPosition start) {
  switch (result) {
    case rom::StartPatchResult::Patched:
      return {"Test play starts at " + rom::numberText(start.map) + " " + rom::numberText(start.x) +
              "," + rom::numberText(start.y)};
    case rom::StartPatchResult::UnknownRoutine:
      return {"Test play starts from the title:", "this ROM's start routine is not the known one"};
    case rom::StartPatchResult::UnknownEdition:
      break;
  }
  return {"Test play starts from the title:", "not known for this edition"};
}

// Makes the copy and writes the edits and the start into it; nothing after a reported failure.
std::optional<rom::StartPatchResult> writeCopy(platform::Platform& p, ui::Session& s,
                                               PlayEdits edits, rom::StartPosition start,
                                               const std::string& copy) {
  if (auto failure = platform::copyFileVerified(s.romName, copy)) {
    ui::reportError(p, *failure, Where);
    return std::nullopt;
  }
  if (!writeEdits(p, s, edits, copy)) return std::nullopt;
  return writeStart(p, s, start, copy);
}

}  // namespace

TestPlayResult testPlay(platform::Platform& p, ui::Session& s, PlayEdits edits,
                        rom::StartPosition start) {
  const auto emulator = findEmulator();
  if (!emulator) {
    platform::playTune(p, s.editor.refusalTune);
    return {missingEmulatorReason(), {}};
  }
  // A signal that ends Quarvel while the emulator runs still removes the folder first.
  platform::EndingSignals signals;
  PlayFolder folder;
  if (!folder.made()) {
    ui::reportError(p, folder.failure(), Where);
    return {};
  }
  // The copy keeps the ROM's file name, so the emulator shows the game by the name the user knows.
  const std::string copy = (folder.path() / fs::path(s.romName).filename()).string();
  const std::optional<rom::StartPatchResult> started = writeCopy(p, s, edits, start, copy);
  if (!started) return {};
  if (*started == rom::StartPatchResult::UnknownEdition) {
    platform::playTune(p, s.editor.refusalTune);
  }
  std::optional<std::string> problem;
  try {
    problem = platform::runProgramAndWait(p, *emulator, emulatorArgument(copy));
  } catch (const platform::ProgramEnd&) {
    // The window was closed while the emulator runs: it keeps its copy, and the user learns where.
    std::cerr << "quarvel: the test play copy is left for the running emulator in "
              << folder.path().string() << "\n";
    folder.keep();
    throw;
  }
  if (signals.caught() != 0) {
    folder.remove();
    signals.endAsCaught();
  }
  if (problem) platform::playTune(p, s.editor.refusalTune);
  return {problem, startLines(*started, start)};
}

void showTestPlayResult(platform::Platform& p, ui::Session& s, const TestPlayResult& result) {
  constexpr int BottomRow = 30;
  constexpr std::size_t Columns = 60;
  std::vector<std::string> lines = result.startLines;
  if (result.problem) lines = {*result.problem};
  int row = BottomRow - static_cast<int>(lines.size()) + 1;
  ui::forgetTextRows(s, row, BottomRow);
  for (const std::string& line : lines) {
    platform::printAt(p.screen, row++, 1, std::string_view(line).substr(0, Columns));
  }
}

}  // namespace quarvel::editors
