// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people edits through the journal: People's fields set, people inserted and removed, each
// recorded in the people history and returned as an EditChanges record, and undone and redone
// by document::undo and redo like every other step.
//
// How a change names its value (the index of EditChange):
//
//   target        index
//   PersonField   place * 8 + field     place = list * 256 + position, list = index * 2 + standing
//   PersonSlot    place
//   PeopleLayout  romOrder[i]: i, sharedWith[i]: 12 + i
//
// A person inserted is a slot change 0 -> 1 then its fields' changes from blank (Person{}); a
// person removed is its fields' changes to blank then a slot change 1 -> 0. Undo walks a step
// backwards, so each of the two gives the person back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/edit_changes.hpp"
#include "document/rom.hpp"
#include "rom/people_tables.hpp"

namespace quarvel::document {

enum class PersonField : std::uint8_t { Type, X, Y, Facing, Talk, MovingFlag };
constexpr std::size_t PersonFieldCount = 6;

// Where a person stands in People: block `index`, its walking or standing list, from 0.
struct PersonPlace {
  std::size_t index = 0;
  bool standing = false;
  std::size_t position = 0;
  bool operator==(const PersonPlace&) const = default;
};

// More people than the area holds (432 bytes, 3 a person) in one list.
constexpr std::size_t PlacesPerList = 256;
constexpr std::size_t FieldsPerPlace = 8;

// The index of a place; nothing for one that cannot be numbered (block or position too large).
constexpr std::optional<std::uint16_t> personSlotIndex(const PersonPlace& p) {
  if (p.index >= rom::PeopleIndexCount || p.position >= PlacesPerList) return std::nullopt;
  return static_cast<std::uint16_t>((p.index * 2 + (p.standing ? 1 : 0)) * PlacesPerList +
                                    p.position);
}

constexpr std::optional<std::uint16_t> personFieldIndex(const PersonPlace& p, PersonField f) {
  const auto slot = personSlotIndex(p);
  if (!slot) return std::nullopt;
  return static_cast<std::uint16_t>(*slot * FieldsPerPlace + static_cast<std::size_t>(f));
}

constexpr PersonPlace placeOfSlot(std::size_t slot) {
  const std::size_t list = slot / PlacesPerList;
  return {list / 2, list % 2 == 1, slot % PlacesPerList};
}

constexpr bool isPeopleTarget(EditTarget target) {
  return target == EditTarget::PersonField || target == EditTarget::PersonSlot ||
         target == EditTarget::PeopleLayout;
}

// The value a people change names: a field, 1 where someone stands and 0 just past a list's end,
// a layout entry; nothing for an index outside People or with no People.
std::optional<std::int16_t> readPeopleValue(const Rom& rom, EditTarget target, std::size_t index);
// Puts a value back (undo and redo): a slot's 1 inserts a blank person, its 0 removes one.
void writePeopleValue(Rom& rom, EditTarget target, std::size_t index, std::int16_t value);
// Whether document::apply may set the value: a field within its bits. Slots and the layout change
// only by insertPerson, removePerson and a save.
bool appliesToPeople(EditTarget target, std::size_t index, std::int16_t value);

// Sets a field of the person at `place`: nothing for no one there or a value already there.
EditChanges setPersonField(Rom& rom, const PersonPlace& place, PersonField field,
                           std::uint8_t value);
// Inserts `person` (each field within its bits) at `place`, at most just past the end of its
// list; removes the person at `place`. A step of its own or part of the stroke begun on the people
// history; nothing for a place outside the lists.
EditChanges insertPerson(Rom& rom, const PersonPlace& place, const rom::Person& person);
EditChanges removePerson(Rom& rom, const PersonPlace& place);

// A save's read-back: People takes the blocks' order and sharing the file now has. Undo and redo
// give each position of the people history the layout it had when last left: undoing the step
// that was saved brings back the sharing the lists had before it, and redoing a step undone
// before the save brings back the sharing it had then.
void takePeopleLayout(Rom& rom, const rom::PeopleTables& readBack);

// The people editor begins: its steps begin anew from the tables as they are.
void restartPeopleHistory(Rom& rom);
// The unsaved people edits go: People is the tables as the file holds them, with no step left.
void dropPeopleEdits(Rom& rom);

}  // namespace quarvel::document
