// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading the whole people area with both pointer tables and laying it out again, as the people
// editor's load and save do, on tables that fill the 432 bytes with the game's list lengths.
// Medians: quarvel_bench --benchmark_filter=People --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "rom/people_tables.hpp"

namespace quarvel::app {
namespace {

// Twelve blocks in the game's order with its lengths: 432 bytes in all.
rom::PeopleImage fullArea() {
  constexpr std::array<std::array<std::uint8_t, 2>, rom::PeopleIndexCount> Lengths = {{{10, 10},
                                                                                       {1, 4},
                                                                                       {0, 1},
                                                                                       {9, 7},
                                                                                       {10, 10},
                                                                                       {7, 8},
                                                                                       {10, 10},
                                                                                       {10, 10},
                                                                                       {0, 1},
                                                                                       {0, 1},
                                                                                       {0, 1},
                                                                                       {7, 9}}};
  rom::PeopleTables tables;
  for (std::size_t i = 0; i < rom::PeopleIndexCount; ++i) {
    for (std::size_t k = 0; k < Lengths[i][0] + Lengths[i][1]; ++k) {
      rom::Person p;
      p.type = static_cast<std::uint8_t>(k % 8);
      p.x = static_cast<std::uint8_t>(1 + k);
      p.y = static_cast<std::uint8_t>(1 + i);
      p.talk = static_cast<std::uint8_t>(0x16 + k);
      (k < Lengths[i][0] ? tables.blocks[i].walking : tables.blocks[i].standing).push_back(p);
    }
    tables.sharedWith[i] = static_cast<std::uint8_t>(i);
  }
  tables.romOrder = {0, 1, 8, 11, 2, 9, 10, 6, 7, 4, 3, 5};
  return *rom::layOutPeople(tables);
}

void PeopleDecodeAndRelay(benchmark::State& state) {
  const rom::PeopleImage image = fullArea();
  for (auto _ : state) {
    const rom::PeopleRead read = rom::decodePeopleTables(image);
    auto laid = rom::layOutPeople(*read.tables);
    benchmark::DoNotOptimize(laid);
  }
}
BENCHMARK(PeopleDecodeAndRelay);

// What --import-map does with changed people: their bytes rewritten where they lie.
void PeopleRewriteInPlace(benchmark::State& state) {
  const rom::PeopleImage image = fullArea();
  rom::PeopleTables tables = *rom::decodePeopleTables(image).tables;
  tables.blocks[4].standing[3].talk ^= 0x40;
  for (auto _ : state) {
    auto rewritten = rom::rewritePeopleInPlace(image, tables);
    benchmark::DoNotOptimize(rewritten);
  }
}
BENCHMARK(PeopleRewriteInPlace);

}  // namespace
}  // namespace quarvel::app
