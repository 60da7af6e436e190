// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --play-copy: a copy of the ROM whose new game starts at a given map and cell.
#include <optional>

#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "rom/rom_facts.hpp"
#include "rom/start_position.hpp"

namespace quarvel::app {

std::string startRefusal(rom::StartPatchResult result) {
  if (result == rom::StartPatchResult::UnknownEdition) {
    return "the start position is not known for this edition";
  }
  return "this ROM's start routine is not the known one";
}

int playCopyVerb(const std::string& romName, const PlayStart& start, const std::string& out,
                 bool force) {
  if (std::string refusal = outputRefusal(out, force); !refusal.empty()) return failVerb(refusal);
  InputFile image = readInputFile(romName);
  if (!image.error.empty()) return failVerb(image.error);
  // A ROM of neither edition is gated by the routine's bytes alone, as Dragon Warrior is.
  const rom::RomEdition edition =
      rom::editionOf(image.bytes).value_or(rom::RomEdition::DragonWarrior);
  const rom::StartPatchResult result = rom::patchStartPosition(
      image.bytes, edition,
      {static_cast<std::uint8_t>(start.map), static_cast<std::uint8_t>(start.x),
       static_cast<std::uint8_t>(start.y)});
  if (result != rom::StartPatchResult::Patched) {
    return failVerb(romName + ": " + startRefusal(result));
  }
  if (std::string error = writeOutputFile(out, image.bytes, force); !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

}  // namespace quarvel::app
