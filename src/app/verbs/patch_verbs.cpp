// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <iostream>

#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "patch/patches.hpp"

namespace quarvel::app {

// Makes and applies patches for the command line, each verb returning 0 or the failure status.
// Both are chains of early exits: the output path is tested before any input is read, the inputs
// are loaded whole, the patch is worked out in memory, and writing comes last, so an earlier
// failure writes nothing. Reasons travel as strings, empty meaning success, and end in failVerb,
// which prints them to standard error.
int failVerb(const std::string& reason) {
  std::cerr << "quarvel: " << reason << '\n';
  return VerbFailedStatus;
}

int makePatchVerb(const std::string& original, const std::string& edited, const std::string& patch,
                  bool force) {
  // The format depends on the name alone, so a wrong extension is refused before any file is read.
  const auto format = patch::patchFormatForName(patch);
  if (!format) return failVerb(patch + ": the patch name must end in .ips or .bps");
  if (std::string refusal = outputRefusal(patch, force); !refusal.empty()) return failVerb(refusal);
  const InputFile from = readInputFile(original);
  if (!from.error.empty()) return failVerb(from.error);
  const InputFile to = readInputFile(edited);
  if (!to.error.empty()) return failVerb(to.error);
  const patch::PatchResult made = patch::makePatch(*format, from.bytes, to.bytes);
  if (!made.ok()) return failVerb(made.error);
  if (std::string error = writeOutputFile(patch, made.bytes, force); !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

int applyPatchVerb(const std::string& original, const std::string& patch, const std::string& output,
                   bool force) {
  if (std::string refusal = outputRefusal(output, force); !refusal.empty()) {
    return failVerb(refusal);
  }
  const InputFile source = readInputFile(original);
  if (!source.error.empty()) return failVerb(source.error);
  const InputFile changes = readInputFile(patch);
  if (!changes.error.empty()) return failVerb(changes.error);
  const patch::PatchResult applied = patch::applyPatch(source.bytes, changes.bytes);
  // The patch's name goes in front because the reason comes from combining two inputs.
  if (!applied.ok()) return failVerb(patch + ": " + applied.error);
  if (std::string error = writeOutputFile(output, applied.bytes, force); !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

}  // namespace quarvel::app
