// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_edits.hpp"

#include <iterator>

namespace quarvel::editors {

// Changes the people of one block and turns down what its lists, its map or the shared byte area
// cannot take. A refused change returns its reason and leaves the lists as they were. Moving and
// adding go through the same placement check, while adding also measures all the tables together,
// because the blocks draw on one area. Removing or switching someone shifts the numbers behind
// them, so a number kept from before may mean another person.
std::size_t peopleCount(const rom::PeopleBlock& block) {
  return block.walking.size() + block.standing.size();
}

bool isWalking(const rom::PeopleBlock& block, std::size_t number) {
  return number < block.walking.size();
}

// The number must be below peopleCount, which is not checked here. With 3 walking people, number 4
// is standing[1].
rom::Person& personAt(rom::PeopleBlock& block, std::size_t number) {
  return isWalking(block, number) ? block.walking[number]
                                  : block.standing[number - block.walking.size()];
}

const rom::Person& personAt(const rom::PeopleBlock& block, std::size_t number) {
  return isWalking(block, number) ? block.walking[number]
                                  : block.standing[number - block.walking.size()];
}

Refusal placeProblem(const rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                     int height) {
  // The coordinate limit holds even on a larger map, so the narrowing casts in movePerson and
  // addPerson keep the value.
  if (x < 0 || y < 0 || x >= width || y >= height || x > rom::LargestPersonCoordinate ||
      y > rom::LargestPersonCoordinate) {
    return "That cell is outside the map";
  }
  if (x == 0 && y == 0) return "No one can stand at 0,0: the game takes it for an empty slot";
  for (std::size_t other = 0; other < peopleCount(block); ++other) {
    const rom::Person& p = personAt(block, other);
    // Skipping the person's own number lets a move to the cell they already stand on succeed.
    if (other != number && p.x == x && p.y == y) return "Someone already stands there";
  }
  return std::nullopt;
}

Refusal movePerson(rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                   int height) {
  if (number >= peopleCount(block)) return "No one to move";
  if (auto problem = placeProblem(block, number, x, y, width, height)) return problem;
  rom::Person& p = personAt(block, number);
  p.x = static_cast<std::uint8_t>(x);
  p.y = static_cast<std::uint8_t>(y);
  return std::nullopt;
}

Refusal addPerson(rom::PeopleTables& tables, std::size_t index, int x, int y, int width, int height,
                  std::size_t& number) {
  rom::PeopleBlock& block = tables.blocks[index];
  if (block.standing.size() >= rom::MaxListPeople) return "The standing list already holds 10";
  if (rom::peopleBytesUsed(tables) + rom::PersonBytes > rom::PeopleAreaBytes) {
    return "The people area is full: remove someone first";
  }
  if (auto problem = placeProblem(block, peopleCount(block), x, y, width, height)) return problem;
  rom::Person p;
  p.x = static_cast<std::uint8_t>(x);
  p.y = static_cast<std::uint8_t>(y);
  p.facing = FacingDown;
  p.talk = NewPersonTalk;
  block.standing.push_back(p);
  number = peopleCount(block) - 1;
  // A block that shared its bytes and now differs takes bytes of its own.
  if (rom::peopleBytesUsed(tables) > rom::PeopleAreaBytes) {
    // The new person is last in the list, so dropping that entry restores the block exactly.
    block.standing.pop_back();
    return "The people area is full: remove someone first";
  }
  return std::nullopt;
}

void removePerson(rom::PeopleBlock& block, std::size_t number) {
  if (number >= peopleCount(block)) return;
  if (isWalking(block, number)) {
    block.walking.erase(std::next(block.walking.begin(), static_cast<std::ptrdiff_t>(number)));
  } else {
    block.standing.erase(std::next(block.standing.begin(),
                                   static_cast<std::ptrdiff_t>(number - block.walking.size())));
  }
}

Refusal switchList(rom::PeopleBlock& block, std::size_t& number) {
  if (number >= peopleCount(block)) return "No one to change: N adds a person";
  const bool walking = isWalking(block, number);
  auto& to = walking ? block.standing : block.walking;
  if (to.size() >= rom::MaxListPeople) {
    return walking ? "The standing list already holds 10" : "The walking list already holds 10";
  }
  // A copy, because the removal below erases the element that personAt refers to.
  const rom::Person p = personAt(block, number);
  removePerson(block, number);
  to.push_back(p);
  // The total is unchanged by the switch. With 3 walking and 2 standing, walking number 1 becomes
  // 5 - 1 = 4; standing number 3 instead becomes 4 - 1 = 3, the last walking one.
  number = walking ? peopleCount(block) - 1 : block.walking.size() - 1;
  return std::nullopt;
}

}  // namespace quarvel::editors
