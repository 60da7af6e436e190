// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/people_steps.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "document/journal_steps.hpp"

namespace quarvel::document {
namespace {

// romOrder and sharedWith are numbered as one run, romOrder first.
constexpr std::size_t LayoutEntries = 2 * rom::PeopleIndexCount;

// The largest value of each field: its bits in the ROM's three bytes.
constexpr std::array<std::int16_t, PersonFieldCount> LargestFieldValue = {
    rom::PersonTypeCount - 1,
    rom::LargestPersonCoordinate,
    rom::LargestPersonCoordinate,
    rom::FacingCount - 1,
    0xFF,
    1};

// Null without People or for a block number out of range. The position is not looked at, so each
// caller compares it with the list's size itself.
std::vector<rom::Person>* listOf(Rom& rom, const PersonPlace& p) {
  if (!rom.People || p.index >= rom::PeopleIndexCount) return nullptr;
  rom::PeopleBlock& block = rom.People->blocks[p.index];
  return p.standing ? &block.standing : &block.walking;
}

const std::vector<rom::Person>* listOf(const Rom& rom, const PersonPlace& p) {
  if (!rom.People || p.index >= rom::PeopleIndexCount) return nullptr;
  const rom::PeopleBlock& block = rom.People->blocks[p.index];
  return p.standing ? &block.standing : &block.walking;
}

// Gives every field as one signed type, the flag as 0 or 1, so that loops over the fields can
// compare and record them alike.
std::int16_t fieldValue(const rom::Person& p, PersonField field) {
  switch (field) {
    case PersonField::Type:
      return p.type;
    case PersonField::X:
      return p.x;
    case PersonField::Y:
      return p.y;
    case PersonField::Facing:
      return p.facing;
    case PersonField::Talk:
      return p.talk;
    case PersonField::MovingFlag:
      return p.movingFlag ? 1 : 0;
  }
  return 0;
}

// Keeps the low byte and checks no range; a value from an edit has to pass fits beforehand.
void setFieldValue(rom::Person& p, PersonField field, std::int16_t value) {
  const auto byte = static_cast<std::uint8_t>(value & 0xFF);
  switch (field) {
    case PersonField::Type:
      p.type = byte;
      break;
    case PersonField::X:
      p.x = byte;
      break;
    case PersonField::Y:
      p.y = byte;
      break;
    case PersonField::Facing:
      p.facing = byte;
      break;
    case PersonField::Talk:
      p.talk = byte;
      break;
    case PersonField::MovingFlag:
      p.movingFlag = value != 0;
      break;
  }
}

// Layout entry i of LayoutEntries.
std::uint8_t& layoutEntry(rom::PeopleTables& tables, std::size_t i) {
  // The index must be below LayoutEntries, as nothing is checked here. With 12 blocks, entry 14 is
  // sharedWith[2].
  return i < rom::PeopleIndexCount ? tables.romOrder[i]
                                   : tables.sharedWith[i - rom::PeopleIndexCount];
}
std::uint8_t layoutEntry(const rom::PeopleTables& tables, std::size_t i) {
  return i < rom::PeopleIndexCount ? tables.romOrder[i]
                                   : tables.sharedWith[i - rom::PeopleIndexCount];
}

// The field serves as an index into LargestFieldValue, so the order of that table must follow the
// PersonField enumerators.
bool fits(PersonField field, std::int16_t value) {
  return value >= 0 && value <= LargestFieldValue[static_cast<std::size_t>(field)];
}

bool fitsEveryField(const rom::Person& p) {
  for (std::size_t k = 0; k < PersonFieldCount; ++k) {
    const auto field = static_cast<PersonField>(k);
    if (!fits(field, fieldValue(p, field))) return false;
  }
  return true;
}

// The field a change names and the person it lies in, or nothing outside the lists.
struct FieldAt {
  PersonField field;
  PersonPlace place;
};
std::optional<FieldAt> fieldAt(std::size_t index) {
  // Each place has eight numbers but only six fields, so remainders 6 and 7 name nothing. Index
  // 8218 leaves 2, which is Y, and place 1027: list 4, position 3, so the fourth walking person of
  // block 2.
  const std::size_t field = index % FieldsPerPlace;
  if (field >= PersonFieldCount) return std::nullopt;
  return FieldAt{static_cast<PersonField>(field), placeOfSlot(index / FieldsPerPlace)};
}

// The changes that take a person from `from` to `to`, field by field, at the field indices of
// `place`.
void addFieldChanges(std::vector<EditChange>& changes, const PersonPlace& place,
                     const rom::Person& from, const rom::Person& to) {
  // Equal fields give no change. The place must have a valid slot index, because the field index
  // is dereferenced unchecked; both callers test the slot first.
  for (std::size_t k = 0; k < PersonFieldCount; ++k) {
    const auto field = static_cast<PersonField>(k);
    const std::int16_t before = fieldValue(from, field);
    const std::int16_t after = fieldValue(to, field);
    if (before != after) {
      changes.push_back({EditTarget::PersonField, *personFieldIndex(place, field), before, after});
    }
  }
}

// Records the changes as one step, or into the stroke begun, and returns them as written.
EditChanges record(Rom& rom, std::vector<EditChange> changes) {
  // Copied out before the changes are moved into the step. People already holds the new values by
  // now, so this only does the bookkeeping.
  EditChanges written{PeopleHistory, {}};
  for (const EditChange& c : changes) written.values.push_back({c.target, c.index, c.after});
  EditHistory& h = rom.journal[PeopleHistory];
  if (h.stroke) {
    for (const EditChange& c : changes) recordChange(h, c, true);
  } else {
    recordStep(h, EditStep{std::move(changes)});
  }
  return written;
}

}  // namespace

// An empty result means that the index names nothing, which differs from a value of 0.
std::optional<std::int16_t> readPeopleValue(const Rom& rom, EditTarget target, std::size_t index) {
  if (!rom.People) return std::nullopt;
  if (target == EditTarget::PeopleLayout) {
    if (index >= LayoutEntries) return std::nullopt;
    return layoutEntry(*rom.People, index);
  }
  if (target == EditTarget::PersonSlot) {
    const PersonPlace place = placeOfSlot(index);
    const auto* list = listOf(rom, place);
    // The place just past the end counts as a readable empty slot. In a list of three, positions 0
    // to 2 read 1, position 3 reads 0 and position 4 reads nothing.
    if (list == nullptr || place.position > list->size()) return std::nullopt;
    return place.position < list->size() ? 1 : 0;
  }
  if (target != EditTarget::PersonField) return std::nullopt;
  const auto at = fieldAt(index);
  if (!at) return std::nullopt;
  const auto* list = listOf(rom, at->place);
  if (list == nullptr || at->place.position >= list->size()) return std::nullopt;
  return fieldValue((*list)[at->place.position], at->field);
}

// Records nothing in the history and ignores an index that does not fit the lists as they stand. A
// field can only be written once its person is in the list, so the order of a step's changes
// matters.
void writePeopleValue(Rom& rom, EditTarget target, std::size_t index, std::int16_t value) {
  if (!rom.People) return;
  if (target == EditTarget::PeopleLayout) {
    if (index < LayoutEntries) {
      layoutEntry(*rom.People, index) = static_cast<std::uint8_t>(value & 0xFF);
    }
    return;
  }
  if (target == EditTarget::PersonSlot) {
    const PersonPlace place = placeOfSlot(index);
    auto* list = listOf(rom, place);
    if (list == nullptr) return;
    // The position is clamped so that the iterator never goes beyond the end; the two conditions
    // below still use the real position.
    const auto at = std::next(list->begin(),
                              static_cast<std::ptrdiff_t>(std::min(place.position, list->size())));
    // The value admits only one of these two lines, so the iterator that an insert may invalidate
    // is not used again.
    if (value != 0 && place.position <= list->size()) list->insert(at, rom::Person{});
    if (value == 0 && place.position < list->size()) list->erase(at);
    return;
  }
  if (target != EditTarget::PersonField) return;
  const auto at = fieldAt(index);
  if (!at) return;
  auto* list = listOf(rom, at->place);
  if (list == nullptr || at->place.position >= list->size()) return;
  setFieldValue((*list)[at->place.position], at->field, value);
}

// Looks only at the field and its range, not at whether anyone stands at the place. A negative
// value is refused along with one that is too large.
bool appliesToPeople(EditTarget target, std::size_t index, std::int16_t value) {
  if (target != EditTarget::PersonField) return false;
  const auto at = fieldAt(index);
  return at && fits(at->field, value);
}

// Unlike inserting and removing, this leaves both the write and the recording to apply.
EditChanges setPersonField(Rom& rom, const PersonPlace& place, PersonField field,
                           std::uint8_t value) {
  const auto index = personFieldIndex(place, field);
  if (!index) return {PeopleHistory, {}};
  return apply(rom, PeopleHistory, EditTarget::PersonField, *index, value);
}

EditChanges insertPerson(Rom& rom, const PersonPlace& place, const rom::Person& person) {
  const auto slot = personSlotIndex(place);
  auto* list = listOf(rom, place);
  // All conditions are tested before the list changes. The size limit keeps the place just past
  // the end numberable: a list of 254 may grow to 255, whose end is position 255, and the next
  // insert is refused.
  if (!slot || list == nullptr || place.position > list->size() ||
      list->size() + 1 >= PlacesPerList || !fitsEveryField(person)) {
    return {PeopleHistory, {}};
  }
  list->insert(std::next(list->begin(), static_cast<std::ptrdiff_t>(place.position)), person);
  // The slot change has to come first, because redo walks forwards and needs the blank person in
  // place before its fields are set. A field that equals the blank one adds no change.
  std::vector<EditChange> changes = {{EditTarget::PersonSlot, *slot, 0, 1}};
  addFieldChanges(changes, place, rom::Person{}, person);
  return record(rom, std::move(changes));
}

EditChanges removePerson(Rom& rom, const PersonPlace& place) {
  const auto slot = personSlotIndex(place);
  auto* list = listOf(rom, place);
  if (!slot || list == nullptr || place.position >= list->size()) return {PeopleHistory, {}};
  const auto at = std::next(list->begin(), static_cast<std::ptrdiff_t>(place.position));
  std::vector<EditChange> changes;
  // The fields are read while the person is still in the list, as erase ends the life of what the
  // iterator points at.
  addFieldChanges(changes, place, *at, rom::Person{});
  // Last in the step, so undo, walking backwards, first inserts a blank person and then fills in
  // the fields.
  changes.push_back({EditTarget::PersonSlot, *slot, 1, 0});
  list->erase(at);
  return record(rom, std::move(changes));
}

void takePeopleLayout(Rom& rom, const rom::PeopleTables& readBack) {
  if (!rom.People) return;
  EditHistory& h = rom.journal[PeopleHistory];
  // Only entries that differ are touched. They amend the present position of the history instead
  // of adding a step, so a save leaves the user nothing extra to undo.
  for (std::size_t i = 0; i < LayoutEntries; ++i) {
    std::uint8_t& now = layoutEntry(*rom.People, i);
    const std::uint8_t read = layoutEntry(readBack, i);
    if (now == read) continue;
    // Must run before the assignment below: now refers to the entry in People itself, and its old
    // value goes into the amendment.
    amendPresent(h, {EditTarget::PeopleLayout, static_cast<std::uint16_t>(i), now, read});
    now = read;
  }
}

void restartPeopleHistory(Rom& rom) {
  EditHistory& h = rom.journal[PeopleHistory];
  h = {};
  // With unsaved edits in the tables, no position of the new history matches the file, so none may
  // count as saved.
  if (rom.People != rom.PeopleOnDisk) h.saved.reset();
}

// People equals the file's tables again, so the fresh history can keep its initial saved position,
// unlike in restartPeopleHistory.
void dropPeopleEdits(Rom& rom) {
  rom.People = rom.PeopleOnDisk;
  rom.journal[PeopleHistory] = {};
}

}  // namespace quarvel::document
