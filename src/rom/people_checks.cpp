// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/people_checks.hpp"

#include "rom/map_catalogue.hpp"

namespace quarvel::rom {
namespace {

// Puts into words what is wrong with people: personProblem gives the first reason that holds for
// one person, and checkPeople asks it about everyone in each index and adds the place, list and
// position. A person is named by a number that runs through the walking list and then the standing
// one, and personAt turns it back into an entry. Map cells come through the caller's CellReader,
// so the tables are judged against whatever cells it returns.
std::string placeName(std::size_t index) {
  const std::string name(MapCatalogue[static_cast<std::size_t>(peopleMap(index))].name);
  return index == AfterDragonlordIndex ? name + " after the Dragonlord's fall" : name;
}

std::string positionText(const Person& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

// `number` must be below the size of both lists together; with 3 walking people, 4 is standing[1].
const Person& personAt(const PeopleBlock& block, std::size_t number) {
  return number < block.walking.size() ? block.walking[number]
                                       : block.standing[number - block.walking.size()];
}

}  // namespace

std::optional<std::string> personProblem(const PeopleTables& tables, std::size_t index,
                                         std::size_t number, const CellReader& cells) {
  if (index >= PeopleIndexCount) return std::nullopt;
  const PeopleBlock& block = tables.blocks[index];
  const std::size_t count = block.walking.size() + block.standing.size();
  if (number >= count) return std::nullopt;
  const bool walking = number < block.walking.size();
  const Person& p = personAt(block, number);
  // Tested before the others so that several people at 0,0 are told as empty slots and not as
  // standing on one another.
  if (p.x == 0 && p.y == 0) return "At 0,0: the game takes it for an empty slot";
  // Covers both lists, and a clash is reported for each of the two people.
  for (std::size_t other = 0; other < count; ++other) {
    const Person& q = personAt(block, other);
    if (other != number && q.x == p.x && q.y == p.y) return "On another person";
  }
  const int map = peopleMap(index);
  if (const auto value = cells(map, p.x, p.y)) {
    const auto nibble = static_cast<std::size_t>(gameNibble(map, *value));
    if (!TownBlockWalkable[nibble]) {
      return "On " + std::string(TownBlockNames[nibble]) + ": no walking person can step there";
    }
  } else {
    return "Outside the map";
  }
  // Comes last, so that a problem of place is told first. checkPeople drops this answer by its
  // opening words, so the two texts must change together.
  if ((walking ? block.walking.size() : block.standing.size()) > MaxListPeople) {
    return "Its list holds more than the 10 the game keeps";
  }
  return std::nullopt;
}

std::vector<Finding> checkPeople(const PeopleTables& tables, const CellReader& cells) {
  std::vector<Finding> findings;
  for (std::size_t index = 0; index < PeopleIndexCount; ++index) {
    const PeopleBlock& block = tables.blocks[index];
    const std::string place = placeName(index);
    for (auto [list, name] :
         {std::pair{&block.walking, "walking"}, {&block.standing, "standing"}}) {
      if (list->size() > MaxListPeople) {
        findings.push_back({true, place + ": " + std::to_string(list->size()) + " " + name +
                                      " people, more than the 10 the game keeps"});
      }
    }
    const std::size_t count = block.walking.size() + block.standing.size();
    for (std::size_t number = 0; number < count; ++number) {
      auto problem = personProblem(tables, index, number, cells);
      // A long list is told once for the whole list, above.
      if (!problem || problem->starts_with("Its list")) continue;
      const bool walking = number < block.walking.size();
      const std::size_t inList = walking ? number : number - block.walking.size();
      findings.push_back({true, place + ": " + (walking ? "walking" : "standing") + " person " +
                                    std::to_string(inList + 1) + " at " +
                                    positionText(personAt(block, number)) + ": " + *problem});
    }
  }
  return findings;
}

}  // namespace quarvel::rom
