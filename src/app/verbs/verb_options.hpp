// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command-line options of the verbs, and running the one given. A verb is a flag and its
// files are the words that are not options, so flags may come before, between or after them.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::app {

struct VerbOptions {
  bool makePatch = false;
  bool applyPatch = false;
  bool exportMap = false;
  bool exportMaps = false;
  bool importMap = false;
  bool info = false;
  bool check = false;
  bool playCopy = false;
  bool force = false;
  bool markers = false;
  int scale = 1;
  bool json = false;
  std::string format;
  bool repack = false;
  bool dryRun = false;
  bool zones = false;
};

void addVerbOptions(CLI::App& cli, VerbOptions& options);

// Runs the verb the options name and gives its exit status (2 for bad usage, with the reason on
// stderr); nothing when no verb is named. `words` are the words that are not options, in order:
// the verb's files and numbers. `--backup` is read from `cli`.
std::optional<int> runVerb(const CLI::App& cli, const VerbOptions& options,
                           const std::vector<std::string>& words);

}  // namespace quarvel::app
