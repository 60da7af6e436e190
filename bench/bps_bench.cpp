// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Making a BPS patch of two 80 KB ROMs, for edits that keep data in place, move it, or share
// nothing at all (the match search's worst case). The counter is the patch's size in bytes.
// Medians: quarvel_bench --benchmark_filter=BpsWriter --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "patch/bps_patch.hpp"

namespace quarvel::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t RomBytes = 16 + 5 * 16384;

Bytes noise(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

// Arg 0: one byte changed; 1: 16 bytes removed at 0x10; 2: 2 KB moved 3 bytes on and rewritten
// in places; 3: two unrelated ROMs; 4: every 100th byte changed in a ROM of zeros (the longest
// chains of candidates).
Bytes editedRom(const Bytes& original, std::int64_t edit) {
  Bytes edited = original;
  switch (edit) {
    case 0:
      edited[0x1234] ^= 0x5A;
      break;
    case 1:
      edited.erase(edited.begin() + 0x10, edited.begin() + 0x20);
      break;
    case 2:
      std::copy(original.begin() + 0x1D6D, original.begin() + 0x2560, edited.begin() + 0x1D70);
      for (std::size_t at = 0x1E00; at < 0x2500; at += 97) edited[at] ^= 0x0F;
      break;
    case 3:
      edited = noise(RomBytes, 777);
      break;
    default:
      std::fill(edited.begin(), edited.end(), std::uint8_t{0});
      for (std::size_t at = 0; at < edited.size(); at += 100) edited[at] = 1;
      break;
  }
  return edited;
}

void BM_BpsWriter(benchmark::State& state) {
  const Bytes original = state.range(0) == 4 ? Bytes(RomBytes, 0) : noise(RomBytes, 12345);
  const Bytes edited = editedRom(original, state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    const patch::PatchResult patch = patch::makeBpsPatch(original, edited);
    size = patch.bytes.size();
    benchmark::DoNotOptimize(patch.bytes.data());
  }
  state.counters["patch_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BpsWriter)->DenseRange(0, 4)->ArgName("edit")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarvel::app
