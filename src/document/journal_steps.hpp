// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The document's edits: apply, undo and redo, with stroke begin and end, are the only writers of
// the edited buffers. Each records in the journal what it changed and returns it as an
// EditChanges record; nothing here draws: the editor's redraw handler draws from the record.
#pragma once

#include <cstdint>
#include <optional>

#include "document/edit_changes.hpp"
#include "document/rom.hpp"

namespace quarvel::document {

// The value a change names, or nothing for an index outside its buffer.
std::optional<std::int16_t> readValue(document::Rom& s, document::EditTarget target,
                                      std::size_t index);

constexpr std::uint16_t cellIndex(int x, int y, int width) {
  return static_cast<std::uint16_t>(y * width + x);
}

// Sets the value and records the change in the history: a step of its own, or part of the
// stroke begun on that history. Returns what changed: nothing for an index outside the buffer, a
// value that is already there, or a people value it may not set (appliesToPeople).
EditChanges apply(document::Rom& s, document::HistoryId history, document::EditTarget target,
                  std::size_t index, std::int16_t value);

// Between beginStroke and endStroke every change applied to the history joins one step (a
// draw-mode stroke, a tool's cells, a move of several fields). Beginning a stroke already begun
// carries it on; undo and redo close its step, so the next change starts another.
void beginStroke(document::Rom& s, document::HistoryId history);
void endStroke(document::Rom& s, document::HistoryId history);

// Undoes or redoes one step of the history and returns what it put back, empty when there was no
// step. A cell's step puts back only the bits it changed, so another history's bits sharing the
// nibble (a roof bit over a shrine's cell) stay as they are.
EditChanges undo(document::Rom& s, document::HistoryId history);
EditChanges redo(document::Rom& s, document::HistoryId history);

// A map's song byte was written into the ROM: one step of the map's history, which undo and redo
// return for the editor to write back.
void recordSongChange(document::Rom& s, std::int16_t map, std::int16_t before, std::int16_t after);

}  // namespace quarvel::document
