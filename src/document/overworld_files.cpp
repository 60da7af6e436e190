// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/overworld_files.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/files/error_numbers.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::document {
namespace {

// Whether offset.dw exists with counts other than the rows' lengths. Never creates it.
bool offsetFileDiffers(const Rom& rom, const rom::RowStarts& starts, FileErrors& errors) {
  // The check comes before openFile, so an absent offset.dw counts as no difference and is left
  // absent. An empty file counts the same way.
  if (!platform::fileExists(rom::RowLengthFileName)) return false;
  constexpr std::string_view where = "loadOverworldRows";
  const platform::File file = keep(platform::openFile(rom::RowLengthFileName, where), errors);
  if (keep(platform::fileLength(file, where), errors) == 0) return false;
  std::array<std::uint8_t, rom::OverworldRows> counts{};
  // A read that ends before the last row's count is a difference in itself, whatever the bytes
  // that did arrive.
  if (keep(platform::readBlock(rom.files, file, 0, counts, where), errors) != counts.size()) {
    return true;
  }
  // A row's length is the distance to the next start, so starts holds one entry more than there
  // are rows: starts 0, 5, 9 give lengths 5 and 4. The count is compared as an int, so a length
  // above 255 never matches its byte.
  for (int r = 0; r < rom::OverworldRows; ++r) {
    const int length =
        starts[static_cast<std::size_t>(r + 1)] - starts[static_cast<std::size_t>(r)];
    if (counts[static_cast<std::size_t>(r)] != length) return true;
  }
  return false;
}

}  // namespace

WithErrors<rom::RowLengthsResult> loadRowLengths(Rom& rom) {
  constexpr std::string_view where = "loadRowLengths";
  FileErrors errors;
  std::array<std::uint8_t, rom::OverworldRows> counts{};
  // Stays 0 when the file holds fewer bytes than there are rows, so buildRowStarts then gets an
  // empty span.
  std::size_t got = 0;
  {
    // A missing file is reported by the caller and never made.
    if (platform::checkFile(rom::RowLengthFileName).kind == platform::FileKind::Missing) {
      return {rom::RowLengthsResult::Missing, std::move(errors)};
    }
    const platform::File file = keep(platform::openFile(rom::RowLengthFileName, where), errors);
    const std::int64_t length = keep(platform::fileLength(file, where), errors);
    if (length == 0) return {rom::RowLengthsResult::Missing, std::move(errors)};
    // A longer file is accepted, and only its first OverworldRows bytes are read.
    if (length >= rom::OverworldRows) {
      got = keep(platform::readBlock(rom.files, file, 0, counts, where), errors);
    }
  }
  // Only the bytes really read are passed on. Passing the whole array would let the zeros it was
  // filled with pass for row lengths.
  return {
      rom::buildRowStarts(std::span<const std::uint8_t>(counts).first(got), rom.OverworldRowStart),
      std::move(errors)};
}

// Works in two stages: the window and table are read into locals and the row starts settled first,
// then the Rom's copies are replaced together. The early return on unusable row lengths therefore
// comes before any byte of OverworldBlock has changed.
WithErrors<rom::RowLengthsResult> loadOverworldRows(Rom& s) {
  constexpr std::string_view where = "loadOverworldRows";
  FileErrors errors;
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  std::array<std::uint8_t, rom::OverworldBlockBytes> window{};
  std::array<std::uint8_t, rom::OverworldRowPointerBytes> table{};
  {
    const platform::File rom = keep(platform::openFile(s.romName, where), errors);
    keep(platform::readBlock(s.files, rom, layout.overworldBlock, window, where), errors);
    keep(platform::readBlock(s.files, rom, layout.overworldRowPointers, table, where), errors);
  }

  rom::RowPointerState& pointers = s.OverworldRowPointers;
  // Only the data area of the window is offered as row data, because the window also takes in the
  // first entries of the pointer table.
  const std::optional<rom::RowStarts> starts =
      rom::rowStartsFromPointers(table,
                                 std::span<const std::uint8_t>(window).first(
                                     static_cast<std::size_t>(rom::dataAreaBytes(layout))),
                                 layout.overworldBlock);
  if (starts) {
    rom::setRowStarts(s.OverworldRowStart, *starts);
    pointers.offsetFileDiffers = offsetFileDiffers(s, *starts, errors);
  } else {
    // Without usable pointers the lengths come from offset.dw, and loadRowLengths fills
    // OverworldRowStart itself. Its errors join those already gathered from reading the ROM.
    WithErrors<rom::RowLengthsResult> rows = loadRowLengths(s);
    errors.insert(errors.end(), rows.errors.begin(), rows.errors.end());
    if (rows.value != rom::RowLengthsResult::Loaded) return {rows.value, std::move(errors)};
    pointers.offsetFileDiffers = false;
  }
  // The table is kept even when it gave no row starts; valid tells the two cases apart.
  pointers.bytes = table;
  pointers.valid = starts.has_value();
  pointers.repacked = false;
  // The working and on-disk copies start out equal, so a save finds a byte to write only after
  // something has changed it.
  s.OverworldBlock = window;
  s.OverworldBlockOnDisk = window;
  s.OverworldRowPointersOnDisk = table;
  // The run bytes show the saved position; the steps after it can be redone.
  reloadHistory(s.journal[OverworldBytesHistory]);
  return {rom::RowLengthsResult::Loaded, std::move(errors)};
}

// Refreshes the window and both on-disk copies but leaves OverworldRowPointers, the row starts and
// the history alone. Unlike loadOverworldRows it reads straight into the Rom.
FileErrors readOverworldBlock(Rom& s) {
  constexpr std::string_view where = "readOverworldBlock";
  FileErrors errors;
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  const platform::File rom = keep(platform::openFile(s.romName, where), errors);
  keep(platform::readBlock(s.files, rom, layout.overworldBlock, s.OverworldBlock, where), errors);
  keep(platform::readBlock(s.files, rom, layout.overworldRowPointers, s.OverworldRowPointersOnDisk,
                           where),
       errors);
  s.OverworldBlockOnDisk = s.OverworldBlock;
  return errors;
}

// Picks the bytes to write from the history's touched places, lets the merge callback compare the
// file with the on-disk copies and patch it, and moves those copies and the saved position only
// once the write has landed.
platform::FileResult<platform::SaveResult> writeOverworldBlock(Rom& s) {
  constexpr std::string_view where = "writeOverworldBlock";
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  rom::RowPointerState& pointers = s.OverworldRowPointers;
  EditHistory& history = s.journal[OverworldBytesHistory];
  const auto inWindow = static_cast<std::size_t>(rom::pointersInWindow(layout));
  // The touched run bytes and row pointers beyond the window that differ from the file as last
  // read or saved: nothing else can.
  std::vector<std::size_t> runBytes;
  std::vector<std::size_t> tableBytes;
  // A touched byte that undo has put back equals its on-disk copy and drops out here.
  for (const EditPlace& p : history.touched) {
    if (p.target == EditTarget::OverworldBlock && p.index < s.OverworldBlock.size() &&
        s.OverworldBlock[p.index] != s.OverworldBlockOnDisk[p.index]) {
      runBytes.push_back(p.index);
    }
    // Table entries below inWindow are also bytes of the window and go out as run bytes, so only
    // the later ones are collected here.
    if (p.target == EditTarget::RowPointerTable && p.index >= inWindow &&
        p.index < pointers.bytes.size() &&
        pointers.bytes[p.index] != s.OverworldRowPointersOnDisk[p.index]) {
      tableBytes.push_back(p.index);
    }
  }
  // A repack moved the rows, which may now lie over any byte of the window.
  const bool rowsMoved = touches(history, EditTarget::RowPointerTable);
  // Shared by both successful endings. The whole table is copied, because tableBytes leaves out
  // the entries inside the window.
  auto saved = [&] {
    if (rowsMoved) s.OverworldRowPointersOnDisk = pointers.bytes;
    pointers.repacked = false;
    markSaved(history);
  };
  // An edit that was undone leaves nothing to write, yet the present position still becomes the
  // saved one. The file is not opened for it.
  if (runBytes.empty() && tableBytes.empty()) {
    saved();
    return {platform::SaveResult::Saved, std::nullopt};
  }

  const auto windowAt = static_cast<std::size_t>(layout.overworldBlock);
  const auto tableAt = static_cast<std::size_t>(layout.overworldRowPointers);
  std::vector<platform::ByteWrite> written;
  if (!runBytes.empty()) written.push_back({layout.overworldBlock, s.OverworldBlock});
  if (!tableBytes.empty()) {
    written.push_back({layout.overworldRowPointers + static_cast<std::int64_t>(inWindow),
                       std::span<const std::uint8_t>(pointers.bytes).subspan(inWindow)});
  }
  // Lets the code after the merge tell a short file, reported as Failed with an error, from the
  // other refusals, which stay Refused.
  bool tooShort = false;
  const platform::FileResult<platform::SaveResult> result = platform::mergeIntoFile(
      s.files, s.romName,
      [&](std::vector<std::uint8_t>& contents) {
        // Both blocks must lie inside the file before the iterators and indexes below are formed,
        // as those are not checked again. Taking the larger end works whichever block comes last.
        const std::size_t end =
            std::max(windowAt + s.OverworldBlock.size(), tableAt + pointers.bytes.size());
        if (contents.size() < end) {
          tooShort = true;
          return platform::MergeVerdict::Refuse;
        }
        // The rows are only whole with the pointer table they were read with.
        const auto table = contents.begin() + static_cast<std::ptrdiff_t>(tableAt);
        if (!std::equal(s.OverworldRowPointersOnDisk.begin(), s.OverworldRowPointersOnDisk.end(),
                        table)) {
          return platform::MergeVerdict::Refuse;
        }
        const auto window = contents.begin() + static_cast<std::ptrdiff_t>(windowAt);
        if (rowsMoved) {
          if (!std::equal(s.OverworldBlockOnDisk.begin(), s.OverworldBlockOnDisk.end(), window)) {
            return platform::MergeVerdict::Refuse;
          }
        } else {
          // Only the bytes about to be overwritten must be unchanged. If the save writes byte 40
          // and the file has a new byte 41, the save goes through and byte 41 survives.
          for (std::size_t i : runBytes) {
            if (contents[windowAt + i] != s.OverworldBlockOnDisk[i]) {
              return platform::MergeVerdict::Refuse;
            }
          }
        }
        // Patching starts after every comparison has passed, so a refusal leaves contents as they
        // were read.
        for (std::size_t i : runBytes) contents[windowAt + i] = s.OverworldBlock[i];
        for (std::size_t k : tableBytes) contents[tableAt + k] = pointers.bytes[k];
        return platform::MergeVerdict::Write;
      },
      written, where);
  if (tooShort) {
    return {platform::SaveResult::Failed,
            platform::FileError{platform::error::BadFileMode, std::string(where)}};
  }
  // On any other result the on-disk copies and the history stay put, so a later save collects the
  // same bytes again.
  if (result.value != platform::SaveResult::Saved) return result;
  for (std::size_t i : runBytes) s.OverworldBlockOnDisk[i] = s.OverworldBlock[i];
  saved();
  return result;
}

// Writes whole ranges without comparing them with what the target holds. The on-disk copies and
// the saved position stay as they are, since they describe the ROM and not this copy.
std::optional<platform::FileError> writeOverworldBytes(Rom& s, std::string_view fileName) {
  constexpr std::string_view where = "writeOverworldBlock";
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  const rom::RowPointerState& pointers = s.OverworldRowPointers;
  // After an unsaved repack the rest of the row pointer table goes out in the same
  // all-or-nothing save; its first entries lie inside the window.
  const auto inWindow = static_cast<std::size_t>(rom::pointersInWindow(layout));
  const std::array<platform::ByteWrite, 2> writes{{
      {layout.overworldBlock, s.OverworldBlock},
      {layout.overworldRowPointers + static_cast<std::int64_t>(inWindow),
       std::span<const std::uint8_t>(pointers.bytes).subspan(inWindow)},
  }};
  // The table's range is second in the array, so a count of 1 leaves it out.
  const std::size_t count =
      touches(s.journal[OverworldBytesHistory], EditTarget::RowPointerTable) ? 2 : 1;
  return platform::writeRanges(s.files, fileName,
                               std::span<const platform::ByteWrite>(writes).first(count), where);
}

}  // namespace quarvel::document
