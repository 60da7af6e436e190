// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/verb_options.hpp"

#include <charconv>
#include <iostream>

#include "app/verbs/verbs.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/patches.hpp"

namespace quarvel::app::verbs {
namespace {

constexpr int BadUsageStatus = 2;

int badUsage(const std::string& reason) {
  std::cerr << "quarvel: " << reason << '\n';
  return BadUsageStatus;
}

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

}  // namespace

void addVerbOptions(CLI::App& cli, VerbOptions& options) {
  cli.add_option("--make-patch", options.makePatch,
                 "Write the patch from ORIGINAL to EDITED; IPS or BPS by PATCH's extension")
      ->expected(3)
      ->option_text("ORIGINAL EDITED PATCH");
  cli.add_option("--apply-patch", options.applyPatch,
                 "Apply an IPS or BPS patch to ORIGINAL and write the result to OUTPUT")
      ->expected(3)
      ->option_text("ORIGINAL PATCH OUTPUT");
  cli.add_option("--export-map", options.exportMap,
                 "Write map MAP (0 to 29, 1 the overworld) as a palette PNG, drawn with "
                 "dw1tiles.dw of the working directory")
      ->expected(3)
      ->option_text("ROM MAP OUT.png");
  cli.add_option("--export-maps", options.exportMaps, "Write maps 1 to 29 as DIR/NN-name.png")
      ->expected(2)
      ->option_text("ROM DIR");
  cli.add_option("--info", options.info,
                 "Print the ROM's facts: edition, size, maps, songs, specials, overworld bytes")
      ->type_name("ROM");
  cli.add_option("--play-copy", options.playCopy,
                 "Write a copy of ROM to OUT whose new game starts on map MAP at cell X,Y")
      ->expected(5)
      ->option_text("ROM MAP X Y OUT");
  cli.add_flag("--force", options.force,
               "Let a verb or --write-offsets replace an existing output file");
  cli.add_flag("--markers", options.markers,
               "Map pictures: also the chest, staircase and entity frames");
  cli.add_option("--scale", options.scale, "Map pictures: each pixel N times (1 to 8)")
      ->type_name("N");
  cli.add_flag("--json", options.json, "--info: the facts as JSON");
  cli.add_flag("--zones", options.zones, "--export-map 1: the enemy zones over the overworld");
}

std::optional<int> runVerb(const CLI::App& cli, const VerbOptions& options,
                           const std::vector<std::string>& rest) {
  const bool exporting = !options.exportMap.empty() || !options.exportMaps.empty();
  const int verbs = !options.makePatch.empty() + !options.applyPatch.empty() +
                    !options.exportMap.empty() + !options.exportMaps.empty() +
                    !options.info.empty() + !options.playCopy.empty();
  if (verbs == 0) {
    if (options.force || options.markers || options.json || cli.count("--scale") > 0) {
      return badUsage("--force, --markers, --scale and --json go with a verb");
    }
    if (options.zones) return badUsage("--zones goes with --export-map ROM 1");
    return std::nullopt;
  }
  if (verbs > 1) return badUsage("give one verb at a time");
  if (!rest.empty()) return badUsage("unexpected argument " + rest.front());
  if ((options.markers || cli.count("--scale") > 0) && !exporting) {
    return badUsage("--markers and --scale go with --export-map or --export-maps");
  }
  if (options.json && options.info.empty()) return badUsage("--json goes with --info");
  if (options.zones && (options.exportMap.empty() || options.exportMap[1] != "1")) {
    return badUsage("--zones goes with --export-map ROM 1");
  }
  if (options.scale < 1 || options.scale > MaxExportScale) {
    return badUsage("--scale must be 1 to " + std::to_string(MaxExportScale));
  }

  const ExportOptions exportOptions{options.markers, options.scale, options.force, options.zones};
  if (!options.makePatch.empty()) {
    const auto& a = options.makePatch;
    if (!rom::patchFormatForName(a[2])) {
      return badUsage(a[2] + ": the patch name must end in .ips or .bps");
    }
    return makePatchVerb(a[0], a[1], a[2], options.force);
  }
  if (!options.applyPatch.empty()) {
    const auto& a = options.applyPatch;
    return applyPatchVerb(a[0], a[1], a[2], options.force);
  }
  if (!options.exportMap.empty()) {
    const auto& a = options.exportMap;
    const auto map = mapNumber(a[1]);
    if (!map) return badUsage("MAP must be a number from 0 to 29, not " + a[1]);
    return exportMapVerb(a[0], *map, a[2], exportOptions);
  }
  if (!options.exportMaps.empty()) {
    return exportMapsVerb(options.exportMaps[0], options.exportMaps[1], exportOptions);
  }
  if (!options.playCopy.empty()) {
    const auto& a = options.playCopy;
    const auto map = mapNumber(a[1]);
    if (!map) return badUsage("MAP must be a number from 0 to 29, not " + a[1]);
    const rom::MapEntry& entry = rom::MapCatalogue[static_cast<std::size_t>(*map)];
    const auto x = numberBelow(a[2], entry.width);
    const auto y = numberBelow(a[3], entry.height);
    if (!x || !y) return badUsage("X,Y must be a cell inside map " + a[1]);
    return playCopyVerb(a[0], {*map, *x, *y}, a[4], options.force);
  }
  return infoVerb(options.info, options.json, std::cout);
}

}  // namespace quarvel::app::verbs
