// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_edits.hpp"

#include "document/journal_steps.hpp"

namespace quarvel::editors {
namespace {

using document::PeopleHistory;

// A refusal carries an empty change list under PeopleHistory, so a caller can read changes without
// testing refusal first.
PeopleEdit refused(std::string reason) {
  return {std::move(reason), {PeopleHistory, {}}};
}

PeopleEdit made(document::EditChanges changes) {
  return {std::nullopt, std::move(changes)};
}

// The reference looks into the live tables, not a copy: after a people step, the same reference
// shows the changed lists. addPerson and switchList count on this when they work out the new
// number.
const rom::PeopleBlock& blockOf(const document::Rom& rom, std::size_t index) {
  return rom.People->blocks[index];
}

}  // namespace

std::size_t peopleCount(const rom::PeopleBlock& block) {
  return block.walking.size() + block.standing.size();
}

bool isWalking(const rom::PeopleBlock& block, std::size_t number) {
  return number < block.walking.size();
}

// There is no range check, so number must be below peopleCount. With 3 walking and 2 standing
// people, number 4 is standing[1].
rom::Person& personAt(rom::PeopleBlock& block, std::size_t number) {
  return isWalking(block, number) ? block.walking[number]
                                  : block.standing[number - block.walking.size()];
}

const rom::Person& personAt(const rom::PeopleBlock& block, std::size_t number) {
  return isWalking(block, number) ? block.walking[number]
                                  : block.standing[number - block.walking.size()];
}

document::PersonPlace placeOf(const rom::PeopleBlock& block, std::size_t index,
                              std::size_t number) {
  // The middle value says whether the place is in the standing list. With 3 walking people, number
  // 4 of block 6 becomes {6, true, 1}.
  if (isWalking(block, number)) return {index, false, number};
  return {index, true, number - block.walking.size()};
}

Refusal placeProblem(const rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                     int height) {
  // Negative and too large values stop here, before movePerson and addPerson narrow x and y to a
  // byte.
  if (x < 0 || y < 0 || x >= width || y >= height || x > rom::LargestPersonCoordinate ||
      y > rom::LargestPersonCoordinate) {
    return "That cell is outside the map";
  }
  // Only the pair is refused; 5,0 and 0,5 pass.
  if (x == 0 && y == 0) return "No one can stand at 0,0: the game takes it for an empty slot";
  for (std::size_t other = 0; other < peopleCount(block); ++other) {
    const rom::Person& p = personAt(block, other);
    // Skipping the person's own number lets a move to the cell they already stand on through.
    if (other != number && p.x == x && p.y == y) return "Someone already stands there";
  }
  return std::nullopt;
}

PeopleEdit changePerson(document::Rom& rom, std::size_t index, std::size_t number,
                        document::PersonField field, std::uint8_t value) {
  const rom::PeopleBlock& block = blockOf(rom, index);
  if (number >= peopleCount(block)) return refused("No one to change: N adds a person");
  return made(document::setPersonField(rom, placeOf(block, index, number), field, value));
}

PeopleEdit movePerson(document::Rom& rom, std::size_t index, std::size_t number, int x, int y,
                      int width, int height) {
  const rom::PeopleBlock& block = blockOf(rom, index);
  if (number >= peopleCount(block)) return refused("No one to move");
  // Every refusal comes before beginStroke, so no stroke is left open by an early return.
  if (auto problem = placeProblem(block, number, x, y, width, height)) return refused(*problem);
  const document::PersonPlace place = placeOf(block, index, number);
  // The stroke joins both fields into one step. A move from 3,7 to 5,9 passes through 5,7, which
  // may be occupied; only the final cell is checked.
  document::beginStroke(rom, PeopleHistory);
  document::EditChanges changes =
      document::setPersonField(rom, place, document::PersonField::X, static_cast<std::uint8_t>(x));
  document::appendChanges(changes, document::setPersonField(rom, place, document::PersonField::Y,
                                                            static_cast<std::uint8_t>(y)));
  document::endStroke(rom, PeopleHistory);
  return made(std::move(changes));
}

PeopleEdit addPerson(document::Rom& rom, std::size_t index, int x, int y, int width, int height,
                     std::size_t& number) {
  const rom::PeopleTables& tables = *rom.People;
  const rom::PeopleBlock& block = tables.blocks[index];
  if (block.standing.size() >= rom::MaxListPeople) {
    return refused("The standing list already holds 10");
  }
  if (rom::peopleBytesUsed(tables) + rom::PersonBytes > rom::PeopleAreaBytes) {
    return refused("The people area is full: remove someone first");
  }
  // The count is one past the last number, so it matches no one and every person's cell is
  // compared.
  if (auto problem = placeProblem(block, peopleCount(block), x, y, width, height)) {
    return refused(*problem);
  }
  rom::Person p;
  p.x = static_cast<std::uint8_t>(x);
  p.y = static_cast<std::uint8_t>(y);
  p.facing = FacingDown;
  p.talk = NewPersonTalk;
  // A block that shared its bytes and now differs takes bytes of its own.
  rom::PeopleTables added = tables;
  // The trial insertion is made on a copy, so a refusal leaves the document and its history
  // untouched.
  added.blocks[index].standing.push_back(p);
  if (rom::peopleBytesUsed(added) > rom::PeopleAreaBytes) {
    return refused("The people area is full: remove someone first");
  }
  PeopleEdit edit = made(document::insertPerson(rom, {index, true, block.standing.size()}, p));
  // The block already holds the new person here. With 3 walking and 2 standing before, the count
  // is now 6 and the number 5.
  number = peopleCount(block) - 1;
  return edit;
}

// Those after the removed person move down by one. The caller's number is not adjusted, and equals
// the new count if the last person went.
PeopleEdit removePerson(document::Rom& rom, std::size_t index, std::size_t number) {
  const rom::PeopleBlock& block = blockOf(rom, index);
  if (number >= peopleCount(block)) return refused("No one to remove");
  return made(document::removePerson(rom, placeOf(block, index, number)));
}

PeopleEdit switchList(document::Rom& rom, std::size_t index, std::size_t& number) {
  const rom::PeopleBlock& block = blockOf(rom, index);
  if (number >= peopleCount(block)) return refused("No one to change: N adds a person");
  const bool walking = isWalking(block, number);
  const auto& to = walking ? block.standing : block.walking;
  if (to.size() >= rom::MaxListPeople) {
    return refused(walking ? "The standing list already holds 10"
                           : "The walking list already holds 10");
  }
  // A copy is needed, since the removal below takes the record out of its list.
  const rom::Person p = personAt(block, number);
  document::beginStroke(rom, PeopleHistory);
  document::EditChanges changes = document::removePerson(rom, placeOf(block, index, number));
  // The old walking flag serves as the new standing flag, because the person changes sides. The
  // removal was from the other list, so to.size() is still the end of this one.
  document::appendChanges(changes, document::insertPerson(rom, {index, walking, to.size()}, p));
  document::endStroke(rom, PeopleHistory);
  // With 3 walking and 2 standing, walking number 1 becomes 4, the last of all, while standing
  // number 4 becomes 3, the last of 4 walking.
  number = walking ? peopleCount(block) - 1 : block.walking.size() - 1;
  return made(std::move(changes));
}

}  // namespace quarvel::editors
