// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The patch readers and the ROM facts under libFuzzer. An input is a source file and a patch:
//
//   offset  size  meaning
//   0       1     n, the source's length (cut to what follows)
//   1       n     the source
//   1 + n   ...   the patch, and the edited file for the making round trip
//
// Besides the sanitizers' reports it stops when making a patch from the source to the rest and
// applying it does not give the rest back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "patch/bps_patch.hpp"
#include "patch/ips_patch.hpp"
#include "patch/patches.hpp"
#include "rom/rom_facts.hpp"

namespace {

using quarvel::patch::PatchFormat;

// The patch with the BPS header and CRC32s set so that the source matches and the patch's own
// CRC32 holds: the actions are then read, not refused at the door.
std::vector<std::uint8_t> sealedBps(std::span<const std::uint8_t> source,
                                    std::span<const std::uint8_t> patch) {
  std::vector<std::uint8_t> sealed(quarvel::patch::BpsMagic.begin(),
                                   quarvel::patch::BpsMagic.end());
  sealed.insert(sealed.end(), patch.begin(), patch.end());
  auto putCrc = [&](std::uint32_t crc) {
    for (int k = 0; k < 4; ++k) sealed.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
  };
  putCrc(quarvel::patch::crc32Of(source));
  putCrc(0);
  putCrc(quarvel::patch::crc32Of(sealed));
  return sealed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (input.empty()) return 0;
  const std::size_t sourceBytes = std::min<std::size_t>(input[0], input.size() - 1);
  const auto source = input.subspan(1, sourceBytes);
  const auto rest = input.subspan(1 + sourceBytes);

  (void)quarvel::patch::applyPatch(source, rest);
  (void)quarvel::patch::applyIpsPatch(source, rest);
  std::vector<std::uint8_t> ips(quarvel::patch::IpsMagic.begin(), quarvel::patch::IpsMagic.end());
  ips.insert(ips.end(), rest.begin(), rest.end());
  (void)quarvel::patch::applyIpsPatch(source, ips);
  (void)quarvel::patch::applyBpsPatch(source, sealedBps(source, rest));
  (void)quarvel::rom::readRomFacts(input, rest);

  for (PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps}) {
    const auto made = quarvel::patch::makePatch(format, source, rest);
    if (!made.ok()) std::abort();
    const auto applied = quarvel::patch::applyPatch(source, made.bytes);
    if (!applied.ok() || !std::ranges::equal(applied.bytes, rest)) std::abort();
  }
  return 0;
}
