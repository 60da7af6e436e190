// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people of a ROM for --info: a summary line and the JSON lists.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "ui/session.hpp"

namespace quarvel::app {

struct PeopleInfo {
  // "valid", or why the people cannot be listed ("Not known for this edition", "not valid: ...").
  std::string tables;
  // {"bytesUsed", "bytesTotal", "lists": one per table entry in entry order, each {"map", "name",
  // "afterDragonlordsFall", "walking", "standing"}, a person being {"index" (on its map, walking
  // people first), "x", "y", "kind", "kindName", "facing", "facingName", "talk", "talkKind"}};
  // null when `tables` is not "valid".
  nlohmann::ordered_json people;
  // The line of text: "N on 11 maps, used/432 bytes", or `tables` when not valid.
  std::string summary;
};

PeopleInfo peopleInfo(std::span<const std::uint8_t> rom, rom::RomEdition edition);

}  // namespace quarvel::app
