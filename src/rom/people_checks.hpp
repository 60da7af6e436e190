// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The checks of the people tables: no one at (0, 0), on another person or on a cell no walking
// person could step on, and no list longer than the 10 people the game keeps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rom/findings.hpp"
#include "rom/people_tables.hpp"

namespace quarvel::rom {

// The short reason person `number` of index `index` (walking people first) is a problem, or
// nothing.
std::optional<std::string> personProblem(const PeopleTables& tables, std::size_t index,
                                         std::size_t number, const CellReader& cells);

// Every problem of every index, one finding each, naming the map, the list and the person.
std::vector<Finding> checkPeople(const PeopleTables& tables, const CellReader& cells);

}  // namespace quarvel::rom
