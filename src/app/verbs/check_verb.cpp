// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --check: what in a ROM's maps and tables would break the game, one finding a line.
#include <filesystem>
#include <sstream>

#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "rom/rom_checks.hpp"
#include "rom/rom_facts.hpp"

namespace quarvel::app {
namespace {

std::string counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

int checkVerb(const std::string& rom, std::ostream& out) {
  std::error_code ec;
  const auto status = std::filesystem::status(rom, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return failVerb(rom + " is not a regular file");
  }
  const InputFile image = readInputFile(rom);
  if (!image.error.empty()) return failVerb(image.error);
  // Chest pictures, staircases and the overworld's rows are known for Dragon Warrior only; an
  // image of no known edition is read as one.
  const std::optional<rom::RomEdition> edition = rom::editionOf(image.bytes);
  if (edition == rom::RomEdition::DragonQuest) {
    return failVerb(rom + ": what these checks read is not known for Dragon Quest");
  }
  const rom::RomCheck check =
      rom::checkRom(image.bytes, rom::layoutFor(rom::RomEdition::DragonWarrior));
  if (!check.error.empty()) return failVerb(rom + ": " + check.error);

  std::size_t problems = 0;
  std::ostringstream text;
  for (const rom::Finding& f : check.findings) {
    problems += f.problem ? 1 : 0;
    text << (f.problem ? "problem: " : "note: ") << f.text << '\n';
  }
  text << counted(problems, "problem") << ", " << counted(check.findings.size() - problems, "note")
       << '\n';
  out << text.str() << std::flush;
  if (!out) return failVerb("cannot write the findings to standard output");
  return problems == 0 ? 0 : VerbFailedStatus;
}

}  // namespace quarvel::app
