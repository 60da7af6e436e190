// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/overworld_files.hpp"

#include <array>
#include <cstdint>
#include <span>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::overworld {

// An empty file returns Missing before buildRowStarts is called, so this function leaves
// OverworldRowStart as it was.
RowLengthsResult loadRowLengths(app::SharedState& s) {
  constexpr std::string_view where = "loadRowLengths";
  std::array<std::uint8_t, OverworldRows> counts{};
  std::size_t got = 0;
  {
    platform::File file = platform::openFile(s.platform, RowLengthFileName, where);
    const std::int64_t length = platform::fileLength(s.platform, file, where);
    if (length == 0) return RowLengthsResult::Missing;
    // A file shorter than one byte per row is not read at all: got stays 0 and buildRowStarts
    // receives an empty span, not a zero-filled table.
    if (length >= OverworldRows) got = platform::readBlock(s.platform, file, 0, counts, where);
  }
  return buildRowStarts(std::span<const std::uint8_t>(counts).first(got), s.OverworldRowStart);
}

void readOverworldBlock(app::SharedState& s) {
  constexpr std::string_view where = "readOverworldBlock";
  platform::File rom = platform::openFile(s.platform, s.editor.romName, where);
  // The offset depends on the edition, so s.editor.edition must match the ROM named in romName
  // before this call.
  platform::readBlock(s.platform, rom, rom::layoutFor(s.editor.edition).overworldBlock,
                      s.OverworldBlock, where);
}

// Writes to the same edition-dependent offset that readOverworldBlock uses, so OverworldBlock must
// already hold this ROM's data, with romName and edition unchanged since it was loaded.
void writeOverworldBlock(app::SharedState& s) {
  constexpr std::string_view where = "writeOverworldBlock";
  platform::File rom = platform::openFile(s.platform, s.editor.romName, where);
  platform::writeBlock(s.platform, rom, rom::layoutFor(s.editor.edition).overworldBlock,
                       s.OverworldBlock, where);
}

}  // namespace quarvel::overworld
