// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/test_workspace.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/startup.hpp"
#include "document/overworld_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "rom/rom_layout.hpp"
#include "support/program_input.hpp"
#include "ui/tile_sheet.hpp"

extern "C" char** environ;

namespace quarvel::testing {
namespace {

// The first text column of the side panel the editors draw right of the map view.
constexpr int PanelColumn = 62;

}  // namespace

ScratchDir::ScratchDir() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> makeFixtureRom(rom::RomEdition edition) {
  std::vector<std::uint8_t> rom(FixtureRomBytes);
  for (std::size_t i = 0; i < rom.size(); ++i) {
    rom[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13) & 0xFF);
  }
  const char header[] = {'N', 'E', 'S', 0x1A, 4, 2, 0x12, 0};
  std::copy(std::begin(header), std::end(header), rom.begin());
  std::fill(rom.begin() + 8, rom.begin() + 16, std::uint8_t{0});
  const auto& sig = rom::EditionSignature[edition == rom::RomEdition::DragonQuest ? 1 : 0];
  std::copy(sig.begin(), sig.end(), rom.begin() + rom::SignatureOffset);
  return rom;
}

void writeSampleSideFiles(const std::filesystem::path& dir) {
  writeFile((dir / std::string(rom::TileFileName)).string(), sampleTiles());
  writeFile((dir / std::string(rom::RowLengthFileName)).string(), sampleRowLengths());
}

void setChest(std::vector<std::uint8_t>& rom, rom::RomEdition edition, std::size_t index,
              ChestBytes chest) {
  const auto at = static_cast<std::size_t>(rom::layoutFor(edition).treasureTable) +
                  rom::TreasureRecordBytes * index;
  rom.at(at) = chest.map;
  rom.at(at + 1) = chest.x;
  rom.at(at + 2) = chest.y;
  rom.at(at + 3) = chest.contents;
}

void setStairEnd(std::vector<std::uint8_t>& rom, rom::RomEdition edition, StairsTable table,
                 std::size_t index, StairBytes end) {
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const auto base = table == StairsTable::Down ? layout.stairsDownTable : layout.stairsUpTable;
  const auto at = static_cast<std::size_t>(base) + rom::StairRecordBytes * index;
  rom.at(at) = end.map;
  rom.at(at + 1) = end.x;
  rom.at(at + 2) = end.y;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<ByteRange> changedRanges(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after) {
  std::vector<ByteRange> ranges;
  std::size_t n = std::max(before.size(), after.size());
  for (std::size_t i = 0; i < n; ++i) {
    bool differs = i >= before.size() || i >= after.size() || before[i] != after[i];
    if (!differs) continue;
    if (!ranges.empty() && ranges.back().last + 1 == i) {
      ranges.back().last = i;
    } else {
      ranges.push_back({i, i});
    }
  }
  return ranges;
}

Session::Session()
    : platform(platform::makeHeadlessPlatform()), state(std::make_unique<ui::Session>(*platform)) {
  state->editor.refusalTune = std::string(app::RefusalTune);
  state->editor.warpTune = app::warpTuneText();
}

void Session::keys(const std::string& script) {
  auto parsed = platform::parseKeyScript(script);
  if (!parsed) throw std::invalid_argument("bad key script: " + script);
  platform->events.assign(parsed->begin(), parsed->end());
}

int Session::run(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
  return ReturnedNormally;
}

std::vector<std::string> Session::screenText() const {
  return platform::screenTextLines(platform->screen);
}

std::string Session::screenDump() const {
  std::string out;
  for (const auto& line : screenText()) out += line + "\n";
  return out;
}

std::string Session::textAt(int row, int column, int count) const {
  return screenTextAt(platform->screen, row, column, count);
}

std::string screenTextAt(const platform::Screen& screen, int row, int column, int count) {
  const auto lines = platform::screenTextLines(screen);
  if (row < 1 || row > static_cast<int>(lines.size())) return {};
  const std::string& line = lines[static_cast<std::size_t>(row - 1)];
  std::string out;
  int character = 0;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[at]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    ++character;
    if (character >= column && (count < 0 || character < column + count)) {
      out += line.substr(at, length);
    }
    at += length;
  }
  return out;
}

std::string Session::panelText(int row) const {
  std::string text = textAt(row, PanelColumn);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Session::panelText(int firstRow, int lastRow) const {
  std::string out;
  for (int row = firstRow; row <= lastRow; ++row) out += panelText(row) + "\n";
  return out;
}

int Session::pixel(int x, int y) const {
  return platform->screen.pixels[static_cast<std::size_t>(y * platform::ScreenWidthPx + x)];
}

std::string Session::soundLog() const {
  return readText(platform->soundLogPath);
}

std::string playedTune(std::string_view tune) {
  return "play " + std::string(tune) + "\n";
}

int runQuarvel(const std::vector<std::string>& args, const std::string& outputFile) {
  std::vector<std::string> all = {QUARVEL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out = outputFile.empty() ? "/dev/null" : outputFile;
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quarvel::testing
