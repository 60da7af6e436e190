// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The names of the song values a map's music byte can hold.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quarvel::rom {

// Values 0..26 are the game's songs, shown exactly as written here.
constexpr std::array<std::string_view, 27> SongName = {
    "No music",       "Title Fanfare", "Throne Room",      "Castle Theme", "Town Theme",
    "Overworld Tune", "Cave 1",        "Cave 2",           "Cave 3",       "Cave 4",
    "Cave 5",         "Cave 6",        "Cave 7",           "Cave 8",       "Battle Music",
    "Dragonlord",     "Ending Song",   "Silver Harp",      "Fary Flut",    "Rainbow Drop",
    "Thou art dead",  "Inn",           "Princess Gwaelin", "Curse",        "Battle w/o intro",
    "Win Battle",     "Level Up",
};

// Every value past the songs, 27..255, starts a sound effect.
constexpr std::string_view SoundEffectName = "Sound Effect";

constexpr std::string_view songName(int value) {
  if (value < 0 || static_cast<std::size_t>(value) >= SongName.size()) return SoundEffectName;
  return SongName[static_cast<std::size_t>(value)];
}

}  // namespace quarvel::rom
