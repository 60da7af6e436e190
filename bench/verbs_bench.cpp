// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command-line verbs: drawing and encoding all 29 map pictures, the whole --export-maps with
// its files, and making and applying IPS and BPS patches of an 80 KB ROM.
// Medians: quarvel_bench --benchmark_filter='Export|Patch' --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/verbs/map_picture.hpp"
#include "app/verbs/verbs.hpp"
#include "patch/patches.hpp"
#include "rom/rom_facts.hpp"
#include "sample/sample_content.hpp"
#include "sample_folder.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

// Arg 0: drawing only; arg 1: drawing and PNG encoding.
void BM_ExportAllMapPictures(benchmark::State& state) {
  const bool encode = state.range(0) != 0;
  SampleFolder folder;
  const std::vector<std::uint8_t> rom = sample::sampleRom(rom::RomEdition::DragonWarrior);
  const auto rowLengths = sample::sampleOverworld().rowLengths;
  for (auto _ : state) {
    const rom::RomFactsResult read = rom::readRomFacts(rom, std::span(rowLengths));
    MapCanvas canvas;
    prepareCanvas(canvas, rom, read.facts);
    for (int map = 1; map < rom::MapCount; ++map) {
      const MapPicture picture = drawMapPicture(canvas, map, false, 1);
      if (encode) benchmark::DoNotOptimize(encodePalettePng(picture).data());
      benchmark::DoNotOptimize(picture.pixels.data());
    }
  }
}
BENCHMARK(BM_ExportAllMapPictures)->Arg(0)->Arg(1)->ArgName("png")->Unit(benchmark::kMillisecond);

// The whole verb: reading the ROM and the side files, drawing, encoding and writing 29 files.
void BM_ExportMapsVerb(benchmark::State& state) {
  SampleFolder folder;
  int run = 0;
  for (auto _ : state) {
    const std::string dir = "maps" + std::to_string(run++);
    if (exportMapsVerb("SAMPLE.NES", dir, ExportOptions{}) != 0) state.SkipWithError("failed");
  }
}
BENCHMARK(BM_ExportMapsVerb)->Unit(benchmark::kMillisecond)->UseRealTime();

struct PatchCase {
  std::vector<std::uint8_t> original = sample::sampleRom(rom::RomEdition::DragonWarrior);
  std::vector<std::uint8_t> edited = original;

  // A map saved, a chest moved and a song changed: scattered bytes and one longer stretch.
  PatchCase() {
    for (std::size_t i = 0x250; i < 0x411; i += 7) edited[i] ^= 0x11;
    edited[0x5DDD] ^= 3;
    edited[0x31BE + 4] = 9;
    std::fill(edited.begin() + 0x8000, edited.begin() + 0x8800, std::uint8_t{0xEA});
  }
};

void BM_MakePatch(benchmark::State& state) {
  const auto format = static_cast<patch::PatchFormat>(state.range(0));
  const PatchCase c;
  for (auto _ : state)
    benchmark::DoNotOptimize(patch::makePatch(format, c.original, c.edited).bytes.data());
}
BENCHMARK(BM_MakePatch)->Arg(0)->Arg(1)->ArgName("bps")->Unit(benchmark::kMicrosecond);

void BM_ApplyPatch(benchmark::State& state) {
  const auto format = static_cast<patch::PatchFormat>(state.range(0));
  const PatchCase c;
  const auto patch = patch::makePatch(format, c.original, c.edited).bytes;
  for (auto _ : state) benchmark::DoNotOptimize(patch::applyPatch(c.original, patch).bytes.data());
}
BENCHMARK(BM_ApplyPatch)->Arg(0)->Arg(1)->ArgName("bps")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarvel::app
