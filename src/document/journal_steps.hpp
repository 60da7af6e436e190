// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The edit journal applied to the shared state's buffers: a change is written and recorded in one
// call, and undo and redo put a step's values back. Nothing here draws; the editors redraw the
// cells a returned step names.
#pragma once

#include <cstdint>
#include <optional>

#include "document/rom.hpp"

namespace quarvel::document {

// The value a change names, or nothing for an index outside its buffer.
std::optional<std::int16_t> readValue(document::Rom& s, document::EditTarget target,
                                      std::size_t index);

constexpr std::uint16_t cellIndex(int x, int y, int width) {
  return static_cast<std::uint16_t>(y * width + x);
}

// Sets the value and records the change in the history when it changes anything (see
// document::recordChange for `stroke`). Returns false, changing nothing, for an index outside the
// buffer or a value that is already there.
bool changeValue(document::Rom& s, document::HistoryId history, document::EditTarget target,
                 std::size_t index, std::int16_t value, bool stroke);

// Undoes or redoes one step of the history and returns it, or nothing when there is none.
const document::EditStep* undoEdit(document::Rom& s, document::HistoryId history);
const document::EditStep* redoEdit(document::Rom& s, document::HistoryId history);

// A fingerprint of OverworldBlock, to tell whether the overworld's cells still come from the
// same run bytes.
std::uint32_t overworldBlockStamp(const document::Rom& s);

}  // namespace quarvel::document
