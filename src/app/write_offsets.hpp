// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The --write-offsets verb: offset.dw from a ROM's own row pointer table.
#pragma once

#include <iosfwd>
#include <string_view>

namespace quarvel::app {

// Writes offset.dw in the working directory, the byte length of each overworld row by the ROM's
// row pointer table. Returns 0 when offset.dw holds those lengths afterwards; 1, after one line
// on `err`, when the ROM cannot be read, its table is not valid, a row is longer than a byte can
// count, or a different offset.dw exists and `force` is off.
int writeOffsets(std::string_view romName, bool force, std::ostream& err);

}  // namespace quarvel::app
