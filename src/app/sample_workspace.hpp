// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The built-in sample workspace, so anyone can try Quarvel without a game ROM: SAMPLE.NES laid
// out as a Dragon Warrior ROM, SAMPLEJ.NES with the same content at the Dragon Quest offsets,
// dw1tiles.dw with our own tile pictures, and offset.dw for the sample overworld.
#pragma once

#include <string>

namespace quarvel::app {

// Writes the four files into `dir` (created when missing). Never overwrites an existing file:
// it says so and returns 1. Returns 0 on success.
int makeSampleWorkspace(const std::string& dir);

}  // namespace quarvel::app
