// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The two tunes every screen plays as signals, in the music-macro language of melody.hpp. They
// live this low so that headless sessions of any layer's tests play the program's own.
#pragma once

#include <string>
#include <string_view>

namespace quarvel::platform {

// A key refused or a request that cannot be done.
constexpr std::string_view RefusalTune = "MBMLt255l64o3eo3c";

// A staircase followed: a fast chromatic run over two octaves and a falling arpeggio.
std::string warpTuneText();

}  // namespace quarvel::platform
