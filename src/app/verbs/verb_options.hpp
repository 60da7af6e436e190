// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command-line options of the verbs, and running the one given.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::app::verbs {

struct VerbOptions {
  std::vector<std::string> makePatch;
  std::vector<std::string> applyPatch;
  std::vector<std::string> exportMap;
  std::vector<std::string> exportMaps;
  std::string info;
  std::vector<std::string> playCopy;
  bool force = false;
  bool markers = false;
  int scale = 1;
  bool json = false;
  bool zones = false;
};

void addVerbOptions(CLI::App& cli, VerbOptions& options);

// Runs the verb the options name and gives its exit status (2 for bad usage, with the reason on
// stderr); nothing when no verb is named. `rest` is what follows the options.
std::optional<int> runVerb(const CLI::App& cli, const VerbOptions& options,
                           const std::vector<std::string>& rest);

}  // namespace quarvel::app::verbs
