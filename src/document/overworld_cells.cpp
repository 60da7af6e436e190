// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/overworld_cells.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quarvel::document {
namespace {

// FNV-1a of OverworldBlock: enough to notice that the bytes changed.
std::uint32_t blockStamp(const Rom& rom) {
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : rom.OverworldBlock) h = (h ^ b) * 16777619u;
  return h;
}

// The painting history's present position is what the run bytes hold.
void cellsKeptIntoBytes(Rom& rom) {
  EditHistory& cells = rom.journal[OverworldCellsHistory];
  markSaved(cells);
  // Stamped after the bytes have changed, so the next reload recognises them as the source of
  // these cells and keeps the history.
  cells.sourceStamp = blockStamp(rom);
}

}  // namespace

void reloadOverworldCells(Rom& rom) {
  EditHistory& cells = rom.journal[OverworldCellsHistory];
  const std::uint32_t stamp = blockStamp(rom);
  // A different stamp means the steps were recorded over cells decoded from other bytes. Their old
  // and new values no longer apply, so the history starts empty.
  if (cells.sourceStamp != stamp) {
    cells = {};
    cells.sourceStamp = stamp;
  }
  reloadHistory(cells);
}

void decodeOverworldCells(Rom& rom) {
  rom::decodeOverworldRows(rom, 0, rom::OverworldRows - 1);
  reloadOverworldCells(rom);
}

EditChanges keepOverworldCells(Rom& rom) {
  // A full copy, because encoding overwrites the block and the old bytes are needed for the undo
  // step.
  const auto before = rom.OverworldBlock;
  rom::encodeOverworld(rom);
  EditChanges changes{OverworldBytesHistory, {}};
  EditStep step;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == rom.OverworldBlock[i]) continue;
    const auto at = static_cast<std::uint16_t>(i);
    const auto now = static_cast<std::int16_t>(rom.OverworldBlock[i]);
    step.changes.push_back({EditTarget::OverworldBlock, at, before[i], now});
    changes.values.push_back({EditTarget::OverworldBlock, at, now});
  }
  recordStep(rom.journal[OverworldBytesHistory], std::move(step));
  // Done even when no byte changed, since the cells and the bytes agree either way.
  cellsKeptIntoBytes(rom);
  return changes;
}

rom::RepackResult repackOverworldRows(Rom& rom, int& excessBytes) {
  const rom::RepackResult result = rom::repackOverworld(rom, rom.edition, excessBytes);
  if (result != rom::RepackResult::Repacked) return result;
  EditHistory& bytes = rom.journal[OverworldBytesHistory];
  bytes = {};
  bytes.saved.reset();
  // Every row and the row pointers moved: all of them are the next save's to write.
  for (std::size_t i = 0; i < rom.OverworldBlock.size(); ++i) {
    touch(bytes, {EditTarget::OverworldBlock, static_cast<std::uint16_t>(i)});
  }
  for (std::size_t k = 0; k < rom.OverworldRowPointers.bytes.size(); ++k) {
    touch(bytes, {EditTarget::RowPointerTable, static_cast<std::uint16_t>(k)});
  }
  cellsKeptIntoBytes(rom);
  return result;
}

}  // namespace quarvel::document
