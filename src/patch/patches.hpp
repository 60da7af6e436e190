// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The two patch formats Quarvel makes and applies, told apart by their first bytes when applied
// and by the patch file's extension when made.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "patch/patch_result.hpp"

namespace quarvel::patch {

enum class PatchFormat { Ips, Bps };

// ".ips" or ".bps" in any letter case; nothing for another extension.
std::optional<PatchFormat> patchFormatForName(std::string_view fileName);

PatchResult makePatch(PatchFormat format, std::span<const std::uint8_t> original,
                      std::span<const std::uint8_t> edited);

// Applies an IPS or BPS patch, whichever its contents are.
PatchResult applyPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch);

}  // namespace quarvel::patch
