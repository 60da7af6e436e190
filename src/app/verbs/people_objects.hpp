// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people of maps 4-14 as Tiled objects of type "npc", one tile in size on the person's cell,
// and their changes back into the people tables. Tantegel Castle shows its people before the
// Dragonlord's fall.
//
//   property  type    contents
//   index     int     the person's number on the map: walking people first, then standing ones
//   walking   bool    the list the person is in; only the people editor moves people between them
//   kind      int     the person's type, 0-7
//   facing    string  Up, Right, Down or Left
//   talk      int     the talk byte, 0-255
//
// People are added and removed only in the people editor: an import changes existing people.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/verbs/tiled_map.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"

namespace quarvel::app {

constexpr std::string_view NpcType = "npc";

// Appends the people of `entry` as objects numbered from `nextId` on.
void appendPeopleObjects(const rom::PeopleTables& tables, const rom::MapEntry& entry, int cellPx,
                         int& nextId, std::vector<TiledObject>& objects);

// Applies the npc objects of `doc` to the people of `entry`, counting the people changed; the
// reason when refused. A document without npc objects leaves the people as they are. `tables` is
// null when the ROM's are not known or not valid: `problem` says why.
std::string applyPeopleObjects(rom::PeopleTables* tables, std::string_view problem,
                               const rom::MapEntry& entry, const TiledMap& doc, int& changed);

}  // namespace quarvel::app
