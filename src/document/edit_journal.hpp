// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The edit journal: for each thing the editors change (each town or dungeon map, the overworld's
// cells, its run bytes, the chest and staircase tables, the people) a history of steps, each step
// the values it changed with their old and new value. Plain data and bookkeeping only: putting
// values back into the buffers and drawing them belong to the callers.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace quarvel::document {

// The buffers a change can lie in. Table fields are numbered record by record in ROM byte order:
// chest i field k is 4 * i + k (map, x, y, contents), staircase end j field k is 3 * j + k.
enum class EditTarget : std::uint8_t {
  TileGrid,
  RoofLayer,
  OverworldBlock,
  TreasureTable,
  StairsDownTable,
  StairsUpTable,
  // A cell of a town or dungeon map in MapBlock, which need not be the map loaded: index is the
  // byte offset * 2, plus 1 for the low nibble (rom::BlockCell::nibble).
  MapBlockCell,
  StairFacingTable,  // one value per staircase
  // The map's song byte, written into the ROM as soon as it is chosen; index 0.
  SongByte,
  // People, numbered by document/people_steps.hpp: a field of one person; whether someone
  // stands at a place of a list (undo and redo of 0 -> 1 insert a blank person there, of 1 -> 0
  // remove the one there, the step's field changes giving the person); the blocks' order and
  // sharing, which a save reads back.
  PersonField,
  PersonSlot,
  PeopleLayout,
  // A byte of the overworld's row pointer table (its first ones are also the window's last
  // bytes). Only a repack changes it, which is no step: it only ever names a place touched.
  RowPointerTable
};

constexpr std::size_t ChestRecordFields = 4;
constexpr std::size_t StairRecordFields = 3;

// Undo and redo of a cell change put back only the bits it changed (before ^ after): a roofed
// town's roof bit and a shrine's or cave's low three bits share one nibble and one byte.
struct EditChange {
  EditTarget target = EditTarget::TileGrid;
  std::uint16_t index = 0;  // cell y * width + x, byte offset, or table field
  std::int16_t before = 0;
  std::int16_t after = 0;
};

struct EditStep {
  std::vector<EditChange> changes;
};

// A value a change names: its buffer and its index there.
struct EditPlace {
  EditTarget target = EditTarget::TileGrid;
  std::uint16_t index = 0;
  auto operator<=>(const EditPlace&) const = default;
};

// Steps [0, applied) are in the buffers; steps [applied, size) can be redone. `saved` is the
// position whose buffers match the ROM, or nothing when no position does any more (its steps
// were dropped by a new edit after undoing past it).
struct EditHistory {
  std::vector<EditStep> steps;
  std::size_t applied = 0;
  std::optional<std::size_t> saved = 0;
  // The last step still takes changes: a draw-mode stroke in progress.
  bool open = false;
  // A stroke is begun: the changes recorded until it ends join one step.
  bool stroke = false;
  // What the buffers were loaded from at the saved position, for histories whose source can
  // change under them (the overworld's cells come from run bytes that have their own history).
  std::uint32_t sourceStamp = 0;
  // Every place a step was applied, undone or redone over since the buffers were last loaded
  // from the file or saved into it: all the buffers can differ from the file in. A save of the
  // maps, the overworld or the tables writes those of them that differ from the file as last
  // read or saved, and nothing else (the people's save compares its laid-out tables). It outlives
  // undoing past the saved position and the new edits after that. A step dropped by a new edit
  // adds nothing: its undo named its places, or came before a load or save that left them as
  // the file holds them.
  std::set<EditPlace> touched;
};

// One history for each map number 0..29.
constexpr std::size_t MapHistoryCount = 30;
using HistoryId = std::size_t;
constexpr HistoryId OverworldCellsHistory = MapHistoryCount;
constexpr HistoryId OverworldBytesHistory = MapHistoryCount + 1;
constexpr HistoryId SpecialsHistory = MapHistoryCount + 2;
constexpr HistoryId PeopleHistory = MapHistoryCount + 3;
constexpr std::size_t HistoryCount = MapHistoryCount + 4;

// The history of a town or dungeon map; numbers with no map share map 0's, as they load it.
constexpr HistoryId mapHistory(int map) {
  return map >= 0 && static_cast<std::size_t>(map) < MapHistoryCount ? static_cast<HistoryId>(map)
                                                                     : 0;
}

struct EditJournal {
  std::array<EditHistory, HistoryCount> histories{};
  EditHistory& operator[](HistoryId id) { return histories[id < HistoryCount ? id : 0]; }
  const EditHistory& operator[](HistoryId id) const {
    return histories[id < HistoryCount ? id : 0];
  }
};

// Adds a change. With `stroke` set it joins the last step while that step is still open and
// leaves the step open; otherwise it becomes a step of its own. A new step drops the steps that
// could have been redone.
void recordChange(EditHistory& h, const EditChange& change, bool stroke);
// Adds a whole step (nothing for an empty one); it is closed.
void recordStep(EditHistory& h, EditStep step);
// A value changed at the present position by no step of its own (what a save reads back about
// the buffers): the step into the position ends with the change and the step out of it starts by
// undoing it, so undo and redo coming back to the position show it again and every other
// position shows what it did.
void amendPresent(EditHistory& h, const EditChange& change);
// Ends a stroke: the next change starts a new step.
void closeStep(EditHistory& h);
// Begins a stroke, or carries on with the one begun: recordChange(h, change, h.stroke) then
// joins its changes into one step. endStroke ends it and closes its step.
void beginStroke(EditHistory& h);
void endStroke(EditHistory& h);

// Moves back or forward one step and returns it, or nothing when there is none to move over.
// The caller puts the step's before (undo) or after (redo) values into the buffers.
const EditStep* stepBack(EditHistory& h);
const EditStep* stepForward(EditHistory& h);

// The buffers were just filled from the ROM: they show the saved position, and the steps after it
// can be redone. With no saved position the history starts anew from what was loaded. Nothing
// is touched any more.
void reloadHistory(EditHistory& h);
// The buffers were just written into the ROM: the present position is the saved one, and nothing
// is touched any more.
void markSaved(EditHistory& h);
// True when the buffers differ from the ROM as far as the journal knows.
bool differsFromRom(const EditHistory& h);
// A change that is no step (a repack) went over the place.
void touch(EditHistory& h, EditPlace place);
// True when a touched place lies in `target`.
bool touches(const EditHistory& h, EditTarget target);

}  // namespace quarvel::document
