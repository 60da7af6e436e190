// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/people_objects.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "editors/people/people_edits.hpp"

namespace quarvel::app {
namespace {

// Carries people between the ROM's tables and a map document's npc objects. Export writes one
// object per person, and its index property is what import uses to find that person again. Import
// works on a copy of the map's block: it applies properties and collects cells, checks that
// everyone is present, checks the cells of those who moved, and only then stores the copy. A
// refusal at any stage therefore leaves both the tables and the change count as they were.
constexpr long long LargestTalk = 255;

bool sameLetters(std::string_view a, std::string_view b) {
  // Giving both ends makes a difference in length a mismatch, so "Up" does not match "Upper". The
  // casts matter because tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
    return std::tolower(static_cast<unsigned char>(l)) ==
           std::tolower(static_cast<unsigned char>(r));
  });
}

// The facing a name gives, in any case.
std::optional<std::uint8_t> facingNamed(std::string_view name) {
  for (std::size_t f = 0; f < rom::FacingNames.size(); ++f) {
    if (sameLetters(name, rom::FacingNames[f])) return static_cast<std::uint8_t>(f);
  }
  return std::nullopt;
}

// The people editor's reasons start a sentence; here they follow a colon.
std::string lowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// Applies one object's properties to `person`; the reason when refused.
std::string applyProperties(const TiledObject& o, const std::string& name, bool walking,
                            rom::Person& person) {
  // Presence is tested apart from the value because boolProperty and intProperty give nothing for
  // both a missing and a malformed property. A missing one keeps the person's present value; a
  // malformed one is refused.
  if (findProperty(o.properties, "walking") != nullptr) {
    const auto listed = boolProperty(o.properties, "walking");
    if (!listed) return name + "'s walking is not true or false";
    // This property is only compared, never stored: changing lists would also change the numbers
    // that identify people.
    if (*listed != walking) {
      return name + (walking ? " walks" : " stands") +
             " in the ROM; the people editor's W moves a person between the lists";
    }
  }
  if (findProperty(o.properties, "kind") != nullptr) {
    const auto kind = intProperty(o.properties, "kind");
    if (!kind || *kind < 0 || *kind >= rom::PersonTypeCount) return name + "'s kind is not 0 to 7";
    person.type = static_cast<std::uint8_t>(*kind);
  }
  if (const TiledProperty* facing = findProperty(o.properties, "facing")) {
    const auto value = facingNamed(facing->value);
    if (!value) return name + "'s facing is not Up, Right, Down or Left";
    person.facing = *value;
  }
  if (findProperty(o.properties, "talk") != nullptr) {
    const auto talk = intProperty(o.properties, "talk");
    // The range test must precede the narrowing cast, which would turn 256 into 0 and -1 into 255.
    if (!talk || *talk < 0 || *talk > LargestTalk) return name + "'s talk is not 0 to 255";
    person.talk = static_cast<std::uint8_t>(*talk);
  }
  return {};
}

}  // namespace

void appendPeopleObjects(const rom::PeopleTables& tables, const rom::MapEntry& entry, int cellPx,
                         int& nextId, std::vector<TiledObject>& objects) {
  const double px = cellPx;
  for (const rom::MapPerson& p : rom::peopleOnMap(tables, entry.number)) {
    // Objects are placed by their top-left corner in pixels: with 16-pixel cells, a person at x 5
    // gets x 80.
    TiledObject o{nextId++, std::string(NpcType), p.person.x * px, p.person.y * px, px, px, {}};
    o.properties = {intProperty("index", static_cast<long long>(p.number)),
                    boolProperty("walking", p.walking), intProperty("kind", p.person.type),
                    stringProperty("facing", std::string(rom::FacingNames[p.person.facing])),
                    intProperty("talk", p.person.talk)};
    objects.push_back(std::move(o));
  }
}

std::string applyPeopleObjects(rom::PeopleTables* tables, std::string_view problem,
                               const rom::MapEntry& entry, const TiledMap& doc, int& changed) {
  std::vector<const TiledObject*> npcs = allObjects(doc);
  std::erase_if(npcs, [](const TiledObject* o) { return o->type != NpcType; });
  // This comes before the test for missing tables, so a document without npc objects still passes
  // for a ROM whose people are unknown.
  if (npcs.empty()) return {};
  if (tables == nullptr) return "npc objects: " + std::string(problem);
  const auto index = rom::peopleIndex(entry.number);
  if (!index) return "npc objects: map " + std::to_string(entry.number) + " has no people";
  rom::PeopleBlock& block = tables->blocks[*index];
  const std::size_t count = editors::peopleCount(block);
  rom::PeopleBlock after = block;
  // Target cells are kept as ints outside the block, since a file may give a cell that does not
  // fit the byte coordinates.
  std::vector<std::pair<int, int>> cells;
  for (std::size_t n = 0; n < count; ++n) {
    cells.emplace_back(editors::personAt(block, n).x, editors::personAt(block, n).y);
  }
  std::set<std::size_t> given;
  for (const TiledObject* o : npcs) {
    const auto number = intProperty(o->properties, "index");
    if (!number) return "an npc object has no index";
    const std::string name = "person " + std::to_string(*number);
    if (*number < 0 || *number >= static_cast<long long>(count)) {
      return name + " is not on map " + std::to_string(entry.number) +
             "; people are added in the people editor";
    }
    // Only now is the number known to be a valid index into both the block and the cells.
    const auto n = static_cast<std::size_t>(*number);
    if (!given.insert(n).second) return name + " is given twice";
    if (std::string error =
            applyProperties(*o, name, editors::isWalking(after, n), editors::personAt(after, n));
        !error.empty()) {
      return error;
    }
    cells[n] = objectCell(doc, *o);
  }
  // The set holds distinct numbers below count, so equal sizes mean nobody is missing. Otherwise
  // the search stops at the lowest gap: with four people and 0, 1 and 3 given, it names person 2.
  if (given.size() != count) {
    std::size_t missing = 0;
    while (given.contains(missing)) ++missing;
    return "person " + std::to_string(missing) +
           " is missing from the file; people are removed in the people editor";
  }
  // The people editor's checks, for the people who moved: first the cell itself, then, with
  // everyone where the file puts them, whether anyone else stands there.
  std::vector<std::size_t> moved;
  // Positions are compared with the untouched block, and people who stay put are not checked on
  // their own account.
  for (std::size_t n = 0; n < count; ++n) {
    const rom::Person& p = editors::personAt(block, n);
    if (cells[n] != std::pair<int, int>{p.x, p.y}) moved.push_back(n);
  }
  auto refused = [&](std::size_t n, const rom::PeopleBlock& others) -> std::optional<std::string> {
    const auto [x, y] = cells[n];
    const auto refusal = editors::placeProblem(others, n, x, y, entry.width, entry.height);
    if (!refusal) return std::nullopt;
    return "person " + std::to_string(n) + " at " + cellText(x, y) + ": " + lowerFirst(*refusal);
  };
  for (std::size_t n : moved) {
    // With an empty block there is nobody to collide with, so this pass judges the cell alone. It
    // has to come before the casts below, which would store an x of 260 as 4.
    if (auto refusal = refused(n, rom::PeopleBlock{})) return *refusal;
    rom::Person& p = editors::personAt(after, n);
    p.x = static_cast<std::uint8_t>(cells[n].first);
    p.y = static_cast<std::uint8_t>(cells[n].second);
  }
  // A second pass is needed so that people can swap cells. If person 0 goes from (3, 4) to (5, 4)
  // and person 1 the other way, checking during the first pass would still find person 1 at (5,
  // 4).
  for (std::size_t n : moved) {
    if (auto refusal = refused(n, after)) return *refusal;
  }
  for (std::size_t n = 0; n < count; ++n) {
    // A person counts once however many properties changed, and the caller's running total is
    // added to, not reset.
    changed += editors::personAt(after, n) == editors::personAt(block, n) ? 0 : 1;
  }
  block = std::move(after);
  return {};
}

}  // namespace quarvel::app
