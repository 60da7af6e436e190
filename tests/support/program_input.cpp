// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/program_input.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/startup.hpp"
#include "document/overworld_files.hpp"
#include "rom/enemy_zones.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_checks.hpp"
#include "rom/staircase_facing.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::testing {
namespace {

// Turns an arbitrary byte string into one run of the program and states which ROM regions such a
// run may read or write. decodeProgramInput splits the bytes into files, a command line and keys,
// layOutWorkspace puts the files into a directory, and runProgram plays the keys on a headless
// platform until the program ends. Every byte string decodes to something, because short input
// reads as zeros and choices are reduced by remainder. The two region checks at the end keep no
// state and depend only on the edition's layout.
constexpr int FileModes = 4;
constexpr std::size_t PatchOffsetBytes = 3;
// The bit just above the two that pick the command line, so one byte holds both choices: 6 gives
// entry 2, "sample.nes", and sets this flag.
constexpr std::uint8_t AlsoDialogueDefault = 4;

// Takes bytes from the front of the input; past its end every read gives nothing.
class InputReader {
 public:
  explicit InputReader(std::span<const std::uint8_t> data) : data_(data) {}

  // Past the end this gives 0, the same as a real zero byte. Empty input therefore decodes to mode
  // 0 throughout: the unpatched samples, the command line "SAMPLE" and no keys.
  std::uint8_t byte() { return at_ < data_.size() ? data_[at_++] : 0; }
  // Gives a view into the input, not a copy, and a shorter one when fewer than `n` bytes are left.
  std::span<const std::uint8_t> bytes(std::size_t n) {
    const std::size_t take = std::min(n, data_.size() - at_);
    auto out = data_.subspan(at_, take);
    at_ += take;
    return out;
  }
  std::span<const std::uint8_t> rest() { return bytes(data_.size() - at_); }

 private:
  std::span<const std::uint8_t> data_;
  // Never passes data_.size(), so the subtractions that work out what is left cannot wrap.
  std::size_t at_ = 0;
};

// Each patch is a three-byte little-endian offset, a count byte and that many bytes. Patches apply
// in order, so a later one wins where two overlap, and the file never changes size.
void applyPatches(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> patches) {
  InputReader in(patches);
  std::size_t used = 0;
  // `used` mirrors the reader's position. The loop needs a whole four-byte header, so a shorter
  // tail is ignored; each pass uses at least four bytes, so it ends.
  while (used + PatchOffsetBytes + 1 <= patches.size()) {
    std::size_t offset = in.byte();
    offset |= static_cast<std::size_t>(in.byte()) << 8;
    offset |= static_cast<std::size_t>(in.byte()) << 16;
    const std::size_t count = in.byte();
    const auto bytes = in.bytes(count);
    used += PatchOffsetBytes + 1 + bytes.size();
    if (file.empty()) continue;
    // Wrapping makes every offset land in the file, and `fit` cuts the bytes at its end. In a
    // 10-byte file, offset 19 becomes 9 and only one byte of the patch is written.
    offset %= file.size();
    const std::size_t fit = std::min(bytes.size(), file.size() - offset);
    std::copy_n(bytes.begin(), fit, file.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

// A side file (offset.dw or dw1tiles.dw) by its mode byte and section.
std::optional<std::vector<std::uint8_t>> sideFile(int mode, const std::vector<std::uint8_t>& sample,
                                                  std::span<const std::uint8_t> section) {
  // Mode 2 means no file at all, while the default, mode 3, means a file that exists but is empty;
  // layOutWorkspace writes the second and not the first.
  switch (mode) {
    case 0: {
      std::vector<std::uint8_t> file = sample;
      applyPatches(file, section);
      return file;
    }
    case 1:
      return std::vector<std::uint8_t>(section.begin(), section.end());
    case 2:
      return std::nullopt;
    default:
      return std::vector<std::uint8_t>{};
  }
}

void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool isRegion(std::int64_t offset, std::size_t size, std::int64_t first, std::size_t bytes) {
  return offset == first && size == bytes;
}

// Accepts any non-empty part of the region, where isRegion wants the whole. With first 100 and
// bytes 10, offset 108 passes with size 2 and fails with size 3.
bool liesIn(std::int64_t offset, std::size_t size, std::int64_t first, std::size_t bytes) {
  return size > 0 && offset >= first &&
         offset + static_cast<std::int64_t>(size) <= first + static_cast<std::int64_t>(bytes);
}

// One row of the enemy group table.
bool isEnemyGroup(std::int64_t offset, std::size_t size) {
  return size == rom::EnemiesPerGroup &&
         liesIn(offset, size, rom::EnemyGroupTableOffset,
                rom::EnemyGroupRows * rom::EnemiesPerGroup) &&
         (offset - rom::EnemyGroupTableOffset) % static_cast<std::int64_t>(size) == 0;
}

// The byte naming a map's group row.
bool isGroupRowByte(std::int64_t offset, std::size_t size) {
  if (size != 1) return false;
  for (int map = 0; map < rom::MapCount; ++map) {
    if (rom::groupRowOffsetOf(map) == offset) return true;
  }
  return false;
}

}  // namespace

ProgramInput decodeProgramInput(std::span<const std::uint8_t> data, std::size_t maxKeys) {
  InputReader in(data);
  const int romMode = in.byte() % FileModes;
  const int rowLengthsMode = in.byte() % FileModes;
  const int tilesMode = in.byte() % FileModes;
  const std::uint8_t commandByte = in.byte();

  // A two-byte little-endian length, then the bytes. A length beyond the input takes all that is
  // left, so later sections and the keys come out empty.
  auto section = [&] {
    std::size_t n = in.byte();
    n |= static_cast<std::size_t>(in.byte()) << 8;
    return in.bytes(n);
  };
  // All three sections are read whatever the modes say, so changing a mode byte does not shift the
  // sections and keys behind it.
  const auto romSection = section();
  const auto rowLengthsSection = section();
  const auto tilesSection = section();

  ProgramInput input;
  // Mode 3 matches neither branch and leaves `rom` unset, so no ROM file is written.
  if (romMode == 0 || romMode == 1) {
    std::vector<std::uint8_t> rom = sampleRomBytes(romMode == 0 ? rom::RomEdition::DragonWarrior
                                                                : rom::RomEdition::DragonQuest);
    applyPatches(rom, romSection);
    input.rom = std::move(rom);
  } else if (romMode == 2) {
    input.rom = std::vector<std::uint8_t>(romSection.begin(), romSection.end());
  }
  input.romAlsoAsDialogueDefault = (commandByte & AlsoDialogueDefault) != 0;
  input.rowLengths = sideFile(rowLengthsMode, sampleRowLengths(), rowLengthsSection);
  input.tiles = sideFile(tilesMode, sampleTiles(), tilesSection);
  constexpr std::array<std::string_view, FileModes> CommandLines = {"SAMPLE", "", "sample.nes",
                                                                    "OTHER"};
  input.commandLine = std::string(CommandLines[commandByte % FileModes]);

  std::size_t count = 0;
  for (std::uint8_t b : in.rest()) {
    // Testing before the push keeps at most `maxKeys` keys; 0 keeps none.
    if (count++ == maxKeys) break;
    input.keys.push_back(KeyAlphabet[b % KeyAlphabet.size()]);
  }
  return input;
}

// Empties `dir` first, so nothing from an earlier run remains. Pass only a directory whose whole
// contents may be deleted.
void layOutWorkspace(const std::filesystem::path& dir, const ProgramInput& input) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove_all(entry.path());
  }
  auto write = [&](std::string_view name, const std::vector<std::uint8_t>& bytes) {
    writeBytes((dir / name).string(), bytes);
  };
  if (input.rom) {
    write(SampleRomName, *input.rom);
    if (input.romAlsoAsDialogueDefault) write(DialogueRomName, *input.rom);
  }
  if (input.rowLengths) write(rom::RowLengthFileName, *input.rowLengths);
  if (input.tiles) write(rom::TileFileName, *input.tiles);
}

ProgramRun runProgram(const std::string& commandLine, std::span<const platform::Event> keys,
                      const std::function<void(platform::Platform&, ui::Session&)>& prepare) {
  auto platform = platform::makeHeadlessPlatform();
  platform->events.assign(keys.begin(), keys.end());
  auto state = std::make_unique<ui::Session>();
  // Runs after the keys are queued and before startup, so `prepare` can still change both the
  // platform and the session.
  if (prepare) prepare(*platform, *state);
  try {
    app::runStartup(*platform, *state, commandLine);
  } catch (const platform::ProgramEnd& end) {
    return {end.status, platform->events.size(), platform->nestedWaits};
  }
}

// The part of the overworld's row pointer table after the window; a save writes it after a
// repack.
std::int64_t rowPointersPastWindow(const rom::EditionLayout& layout) {
  return layout.overworldBlock + static_cast<std::int64_t>(rom::OverworldBlockBytes);
}

// Each clause tests one region, so a write running across two neighbouring regions matches
// neither. The overworld window must be written whole, while the map block, treasures and stairs
// may be written in part. The row pointer clause covers from the window's end to the table's end:
// were the window to end at 1000 and a 240-byte table to start at 990, it would be 230 bytes at
// 1000.
bool isWritableRomRegion(rom::RomEdition edition, std::int64_t offset, std::size_t size) {
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const std::int64_t music = offset - layout.musicTable;
  return liesIn(offset, size, layout.mapBlock, rom::MapBlockBytes) ||
         isRegion(offset, size, layout.overworldBlock, rom::OverworldBlockBytes) ||
         (size == 1 && music >= 0 && music < rom::MapCount) ||
         liesIn(offset, size, layout.treasureTable,
                rom::TreasureCount * rom::TreasureRecordBytes) ||
         liesIn(offset, size, layout.stairsDownTable,
                rom::StaircaseCount * rom::StairRecordBytes) ||
         liesIn(offset, size, layout.stairsUpTable, rom::StaircaseCount * rom::StairRecordBytes) ||
         isRegion(offset, size, rowPointersPastWindow(layout),
                  static_cast<std::size_t>(layout.overworldRowPointers) +
                      rom::OverworldRowPointerBytes -
                      static_cast<std::size_t>(rowPointersPastWindow(layout))) ||
         (rom::enemyZonesKnown(edition) &&
          ((size == 1 && liesIn(offset, size, rom::ZoneGridOffset, rom::ZoneGridBytes)) ||
           isEnemyGroup(offset, size))) ||
         (edition == rom::RomEdition::DragonWarrior &&
          (liesIn(offset, size, rom::PeopleImageOffset, rom::PeopleImageBytes) ||
           liesIn(offset, size, rom::StairFacingOffset, rom::StaircaseCount)));
}

// Stricter than the write check: tables must be read whole, except for single music, group row and
// throne preset bytes and single enemy group rows. The header, the signature and the full row
// pointer table have clauses only here.
bool isReadableRomRegion(rom::RomEdition edition, std::int64_t offset, std::size_t size) {
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const std::int64_t music = offset - layout.musicTable;
  return isRegion(offset, size, 0, rom::InesHeaderBytes) ||
         isRegion(offset, size, rom::SignatureOffset, rom::SignatureBytes) ||
         isRegion(offset, size, layout.overworldRowPointers, rom::OverworldRowPointerBytes) ||
         isRegion(offset, size, layout.mapBlock, rom::MapBlockBytes) ||
         isRegion(offset, size, layout.overworldBlock, rom::OverworldBlockBytes) ||
         (size == 1 && music >= 0 && music < rom::MapCount) ||
         isRegion(offset, size, layout.treasureTable,
                  rom::TreasureCount * rom::TreasureRecordBytes) ||
         isRegion(offset, size, layout.stairsDownTable,
                  rom::StaircaseCount * rom::StairRecordBytes) ||
         isRegion(offset, size, layout.stairsUpTable,
                  rom::StaircaseCount * rom::StairRecordBytes) ||
         (rom::enemyZonesKnown(edition) &&
          (isRegion(offset, size, rom::ZoneGridOffset, rom::ZoneGridBytes) ||
           isEnemyGroup(offset, size) || isGroupRowByte(offset, size))) ||
         (edition == rom::RomEdition::DragonWarrior &&
          (isRegion(offset, size, rom::PeopleImageOffset, rom::PeopleImageBytes) ||
           isRegion(offset, size, rom::StairFacingOffset, rom::StaircaseCount) ||
           (size == 1 && std::ranges::find(rom::ThronePresetOffsets, offset) !=
                             rom::ThronePresetOffsets.end())));
}

}  // namespace quarvel::testing
