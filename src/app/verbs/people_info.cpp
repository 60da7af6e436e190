// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/people_info.hpp"

#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::app {
namespace {

// Turns a ROM's people tables into JSON lists and a one-line summary. The edition is tested first,
// then the tables are read; either failure puts the same reason in both text fields and leaves the
// JSON null. Otherwise each table entry becomes one list object, with a running count feeding the
// summary.
constexpr int PeopleMapCount = rom::LastPeopleMap - rom::FirstPeopleMap + 1;

nlohmann::ordered_json personJson(const rom::MapPerson& mp) {
  const rom::Person& p = mp.person;
  // Type and facing index the name tables directly, so both must lie within them.
  return {{"index", mp.number},
          {"x", p.x},
          {"y", p.y},
          {"kind", p.type},
          {"kindName", rom::PersonTypeNames[p.type]},
          {"facing", p.facing},
          {"facingName", rom::FacingNames[p.facing]},
          {"talk", p.talk},
          {"talkKind", rom::talkKind(p.talk)}};
}

}  // namespace

PeopleInfo peopleInfo(std::span<const std::uint8_t> rom, rom::RomEdition edition) {
  using nlohmann::ordered_json;
  PeopleInfo out;
  if (edition != rom::RomEdition::DragonWarrior) {
    out.tables = rom::NotKnownForEdition;
    out.summary = out.tables;
    return out;
  }
  const rom::PeopleRead read = rom::readPeopleTables(rom);
  if (!read.tables) {
    out.tables = "not valid: " + read.problem;
    out.summary = out.tables;
    return out;
  }
  const rom::PeopleTables& tables = *read.tables;
  ordered_json lists = ordered_json::array();
  std::size_t count = 0;
  for (std::size_t index = 0; index < rom::PeopleIndexCount; ++index) {
    const int map = rom::peopleMap(index);
    // The map number alone does not pick the list: this flag is passed along to select the later
    // one.
    const bool after = index == rom::AfterDragonlordIndex;
    ordered_json walking = ordered_json::array();
    ordered_json standing = ordered_json::array();
    // The split keeps each person's number on the map, so with three walkers the first standing
    // person has index 3, not 0.
    for (const rom::MapPerson& mp : rom::peopleOnMap(tables, map, after)) {
      (mp.walking ? walking : standing).push_back(personJson(mp));
      // Counts people per table entry, so both lists of a map with two entries add to the total.
      ++count;
    }
    // The result is used unchecked: every map that peopleMap gives must be in the catalogue.
    const std::string_view name = rom::findMap(map)->name;
    lists.push_back({{"map", map},
                     {"name", name},
                     {"afterDragonlordsFall", after},
                     {"walking", std::move(walking)},
                     {"standing", std::move(standing)}});
  }
  const std::size_t used = rom::peopleBytesUsed(tables);
  out.tables = "valid";
  out.people = {{"bytesUsed", used}, {"bytesTotal", rom::PeopleAreaBytes}, {"lists", lists}};
  out.summary = std::to_string(count) + " on " + std::to_string(PeopleMapCount) + " maps, " +
                std::to_string(used) + "/" + std::to_string(rom::PeopleAreaBytes) + " bytes";
  return out;
}

}  // namespace quarvel::app
