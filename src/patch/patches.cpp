// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "patch/patches.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "patch/bps_patch.hpp"
#include "patch/ips_patch.hpp"

namespace quarvel::patch {
namespace {

// The size test comes first because std::equal reads magic.size() bytes from the patch; an empty
// or shorter one gives false.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

std::optional<PatchFormat> patchFormatForName(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Only what follows the last dot counts: "map.v2.IPS" gives "IPS", and a name ending in a dot
  // gives an empty extension, which matches neither format.
  std::string extension(fileName.substr(dot + 1));
  // Taking unsigned char keeps bytes above 0x7F from reaching std::tolower as negative values,
  // which is undefined.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "ips") return PatchFormat::Ips;
  if (extension == "bps") return PatchFormat::Bps;
  return std::nullopt;
}

PatchResult makePatch(PatchFormat format, std::span<const std::uint8_t> original,
                      std::span<const std::uint8_t> edited) {
  // Every value but Ips lands on BPS, so a new PatchFormat needs its own branch here.
  return format == PatchFormat::Ips ? makeIpsPatch(original, edited)
                                    : makeBpsPatch(original, edited);
}

PatchResult applyPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
  // The two magics differ in their first byte, so the order of these tests does not matter.
  if (startsWith(patch, IpsMagic)) return applyIpsPatch(source, patch);
  if (startsWith(patch, BpsMagic)) return applyBpsPatch(source, patch);
  return PatchResult::failure("not a patch: it starts with neither PATCH (IPS) nor BPS1 (BPS)");
}

}  // namespace quarvel::patch
