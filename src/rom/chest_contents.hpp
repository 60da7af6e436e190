// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The names of what a chest holds, by the contents byte of its ChestRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarvel::rom {

// Codes 0..22, shown exactly as written here.
constexpr std::array<std::string_view, 23> ChestContentsName = {
    "Axe Ghost *",     "Bamboo Pole *",   "Herb",
    "Magic Key",       "Torch",           "Fairy Water",
    "Wings",           "Dragon's Scale",  "Fairy Flute",
    "Fighter's Ring",  "Erdrick's Token", "Gwaelin's Love",
    "Cursed Belt",     "Silver Harp",     "GP: 100-130",
    "Sunlight Stones", "Staff of Rain",   "Erdrick's Sword",
    "GP: 5-21",        "GP: 7-13",        "GP: 10-18",
    "GP: 512-784",     "GP: 120",
};

// Code 23 has no entry of its own: it and every code past the table is the tablet.
constexpr std::string_view TabletName = "Tablet";

// The chooser steps through 0..TabletCode.
constexpr std::int16_t TabletCode = 23;

constexpr std::string_view chestContentsName(int code) {
  if (code < 0 || static_cast<std::size_t>(code) >= ChestContentsName.size()) return TabletName;
  return ChestContentsName[static_cast<std::size_t>(code)];
}

}  // namespace quarvel::rom
