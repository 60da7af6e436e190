// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/verb_options.hpp"

#include <array>
#include <charconv>
#include <iostream>

#include "app/verbs/map_formats.hpp"
#include "app/verbs/verbs.hpp"
#include "patch/patches.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::app {
namespace {

// Declares the verbs and their options to CLI11, then turns the parsed result into a call of one
// verb function. The VerbShapes table serves both halves: addVerbOptions registers the flags from
// it before parsing, and runVerb checks the number of words against it afterwards. runVerb narrows
// step by step, from the number of verbs through word count and option combinations to formats and
// numbers, and the later steps index words relying on that count check. A refusal made here
// returns status 2 before a verb function is called.
constexpr int BadUsageStatus = 2;

int badUsage(const std::string& reason) {
  std::cerr << "quarvel: " << reason << '\n';
  return BadUsageStatus;
}

// from_chars has to stop exactly at the end of the text, so "12x", " 5", "+5" and an empty text
// give nothing, as does a number too large for an int. The limit itself is excluded: with a limit
// of 30, "29" passes and "30" does not.
std::optional<int> numberBelow(const std::string& text, int limit) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value >= limit) return std::nullopt;
  return value;
}

std::optional<int> mapNumber(const std::string& text) {
  return numberBelow(text, rom::MapCount);
}

// Each verb's flag, what it takes, and how many words.
struct VerbShape {
  std::string_view flag;
  std::string_view words;
  std::string_view help;
  std::size_t count;
};
// The order matters: addVerbOptions pairs entry k with the k-th pointer of its own list. The count
// must match the names in words, since runVerb indexes its arguments by it.
constexpr std::array<VerbShape, 8> VerbShapes = {{
    {"--make-patch", "ORIGINAL EDITED PATCH",
     "Write the patch from ORIGINAL to EDITED; IPS or BPS by PATCH's extension", 3},
    {"--apply-patch", "ORIGINAL PATCH OUTPUT",
     "Apply an IPS or BPS patch to ORIGINAL and write the result to OUTPUT", 3},
    {"--export-map", "ROM MAP OUT.png",
     "Write map MAP (0 to 29, 1 the overworld), drawn with dw1tiles.dw of the working directory: "
     "a palette PNG, or a Tiled map by OUT's extension (.tmx, .tmj or .json; .csv the cells "
     "only)",
     3},
    {"--export-maps", "ROM DIR", "Write maps 1 to 29 as DIR/NN-name.png (or --format's extension)",
     2},
    {"--import-map", "ROM MAP IN", "Write map MAP from a Tiled map (.tmx, .tmj, .json or .csv)", 3},
    {"--info", "ROM",
     "Print the ROM's facts: edition, size, maps, songs, specials, overworld bytes", 1},
    {"--check", "ROM",
     "List what would break the game: chests off their pictures or maps, staircase ends off their "
     "maps, overworld rows read past their data",
     1},
    {"--play-copy", "ROM MAP X Y OUT",
     "Write a copy of ROM to OUT whose new game starts on map MAP at cell X,Y", 5},
}};

// A flag not in the table would get the last entry; runVerb passes only flags from its own list,
// which are all in the table.
const VerbShape& shapeOf(std::string_view flag) {
  for (const VerbShape& shape : VerbShapes) {
    if (shape.flag == flag) return shape;
  }
  return VerbShapes.back();
}

}  // namespace

// CLI11 keeps references to these fields and fills them while parsing, so options must outlive the
// parse.
void addVerbOptions(CLI::App& cli, VerbOptions& options) {
  const std::array<bool*, VerbShapes.size()> flags = {
      &options.makePatch, &options.applyPatch, &options.exportMap, &options.exportMaps,
      &options.importMap, &options.info,       &options.check,     &options.playCopy};
  for (std::size_t k = 0; k < VerbShapes.size(); ++k) {
    const VerbShape& shape = VerbShapes[k];
    cli.add_flag(std::string(shape.flag), *flags[k], std::string(shape.help))
        ->option_text(std::string(shape.words));
  }
  cli.add_flag("--force", options.force,
               "Let a verb or --write-offsets replace an existing output file");
  cli.add_flag("--markers", options.markers,
               "Map pictures: also the chest, staircase and entity frames");
  cli.add_option("--scale", options.scale, "Map pictures: each pixel N times (1 to 8)")
      ->type_name("N");
  cli.add_option("--format", options.format, "--export-maps: png (the default), tmx, tmj or csv")
      ->type_name("FORMAT");
  cli.add_flag("--repack", options.repack,
               "--import-map: repack the overworld's rows when one does not fit in its bytes");
  cli.add_flag("--dry-run", options.dryRun,
               "--import-map: print what would change and write nothing");
  cli.add_flag("--json", options.json, "--info: the facts as JSON");
  cli.add_flag("--zones", options.zones, "--export-map 1: the enemy zones over the overworld");
}

std::optional<int> runVerb(const CLI::App& cli, const VerbOptions& options,
                           const std::vector<std::string>& words) {
  const std::array<std::pair<bool, std::string_view>, VerbShapes.size()> named = {{
      {options.makePatch, "--make-patch"},
      {options.applyPatch, "--apply-patch"},
      {options.exportMap, "--export-map"},
      {options.exportMaps, "--export-maps"},
      {options.importMap, "--import-map"},
      {options.info, "--info"},
      {options.check, "--check"},
      {options.playCopy, "--play-copy"},
  }};
  std::string_view verb;
  int verbs = 0;
  for (const auto& [given, flag] : named) {
    if (given) {
      verb = flag;
      ++verbs;
    }
  }
  // The parser's counts tell a given option from its default, so an explicit --scale 1 is still
  // checked against the verb. CLI11 throws for a name that was not registered, so addVerbOptions
  // must have run on this cli.
  const bool scaled = cli.count("--scale") > 0;
  const bool formatted = cli.count("--format") > 0;
  // With no verb, an option that needs one is an error; otherwise the empty result lets the caller
  // go on. --write-offsets is not a verb here, so --force beside it alone also ends in this
  // refusal.
  if (verbs == 0) {
    if (options.force || options.markers || options.json || scaled || formatted || options.repack ||
        options.dryRun) {
      return badUsage(
          "--force, --markers, --scale, --format, --repack, --dry-run and --json go with a verb");
    }
    if (options.zones) return badUsage("--zones goes with --export-map ROM 1");
    return std::nullopt;
  }
  if (verbs > 1) return badUsage("give one verb at a time");
  const VerbShape& shape = shapeOf(verb);
  // The word at index count is the first surplus one: --info a.nes b.nes has a count of 1 and
  // names b.nes.
  if (words.size() > shape.count) return badUsage("unexpected argument " + words[shape.count]);
  if (words.size() < shape.count) {
    return badUsage(std::string(verb) + " takes " + std::string(shape.words));
  }
  // Without this, a mistyped option could be used as a file name. A word such as "-1" passes here
  // and fails later as a number out of range.
  for (const std::string& word : words) {
    if (word.starts_with("--")) return badUsage("unexpected option " + word);
  }

  const bool exporting = options.exportMap || options.exportMaps;
  if (options.json && !options.info) return badUsage("--json goes with --info");
  // words[1] exists here because --export-map takes three words and the count is already checked;
  // for other verbs the left side decides before it is read.
  if (options.zones && (!options.exportMap || words[1] != "1")) {
    return badUsage("--zones goes with --export-map ROM 1");
  }
  if (formatted && !options.exportMaps) return badUsage("--format goes with --export-maps");
  if ((options.repack || options.dryRun) && !options.importMap) {
    return badUsage("--repack and --dry-run go with --import-map");
  }
  if ((options.markers || scaled) && !exporting) {
    return badUsage("--markers and --scale go with --export-map or --export-maps");
  }
  if (options.scale < 1 || options.scale > MaxExportScale) {
    return badUsage("--scale must be 1 to " + std::to_string(MaxExportScale));
  }

  ExportOptions exportOptions{options.markers, options.scale, options.force, MapFormat::Png,
                              options.zones};
  if (options.exportMap) {
    const auto format = mapFormatForName(words[2]);
    if (!format)
      return badUsage(words[2] + ": the name must end in .png, .tmx, .tmj, .json or .csv");
    exportOptions.format = *format;
  }
  // --format gets past the check above only with --export-maps, so it cannot override a format
  // taken from the file name of --export-map. Without it, --export-maps keeps PNG.
  if (formatted) {
    const auto format = mapFormatForWord(options.format);
    if (!format) return badUsage("--format must be png, tmx, tmj or csv, not " + options.format);
    exportOptions.format = *format;
  }
  // This has to wait until the format is final, as it comes from the file name for one verb and
  // from --format for the other.
  if (exporting && exportOptions.format != MapFormat::Png && (options.markers || scaled)) {
    return badUsage("--markers and --scale go with PNG pictures");
  }

  if (options.makePatch) {
    if (!patch::patchFormatForName(words[2])) {
      return badUsage(words[2] + ": the patch name must end in .ips or .bps");
    }
    return makePatchVerb(words[0], words[1], words[2], options.force);
  }
  if (options.applyPatch) return applyPatchVerb(words[0], words[1], words[2], options.force);
  if (options.exportMaps) return exportMapsVerb(words[0], words[1], exportOptions);
  if (options.info) return infoVerb(words[0], options.json, std::cout);
  if (options.check) return checkVerb(words[0], std::cout);
  if (options.playCopy) {
    const auto map = mapNumber(words[1]);
    if (!map) return badUsage("MAP must be a number from 0 to 29, not " + words[1]);
    const rom::MapEntry& entry = rom::MapCatalogue[static_cast<std::size_t>(*map)];
    // The map's own size is the excluded limit, so on a map 20 cells wide X runs from 0 to 19.
    const auto x = numberBelow(words[2], entry.width);
    const auto y = numberBelow(words[3], entry.height);
    if (!x || !y) return badUsage("X,Y must be a cell inside map " + words[1]);
    return playCopyVerb(words[0], PlayStart{*map, *x, *y}, words[4], options.force);
  }

  // Only --export-map and --import-map get this far, and both have ROM, MAP and a file name as
  // their words.
  const auto map = mapNumber(words[1]);
  if (!map) return badUsage("MAP must be a number from 0 to 29, not " + words[1]);
  if (options.exportMap) return exportMapVerb(words[0], *map, words[2], exportOptions);
  // A .png name gives a known format, but a picture is no input for an import, so it is refused
  // along with unknown extensions.
  const auto format = mapFormatForName(words[2]);
  if (!format || *format == MapFormat::Png) {
    return badUsage(words[2] + ": the name must end in .tmx, .tmj, .json or .csv");
  }
  // --backup has no field in VerbOptions and addVerbOptions does not register it, so the caller
  // must have registered it on cli.
  const ImportOptions importOptions{*format, options.repack, options.dryRun,
                                    cli.count("--backup") > 0};
  return importMapVerb(words[0], *map, words[2], importOptions, std::cout);
}

}  // namespace quarvel::app
