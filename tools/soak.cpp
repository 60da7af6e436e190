// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Soak run: a million seeded random keys through every editor on the sample workspace, headless,
// in sessions of up to 10,000 keys (a session also ends where its keys quit the program). It
// stops on a run that ends in any other way than the program's own, on a write outside the
// regions a save may touch, and reports keys per second and the resident memory over the run.
//
//   quarvel_soak [--keys N] [--session-keys N] [--seed N] [--max-growth-mb N]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/sample_workspace.hpp"
#include "document/overworld_files.hpp"
#include "rom/rom_layout.hpp"
#include "support/program_input.hpp"
#include "ui/tile_sheet.hpp"

namespace {

using quarvel::testing::KeyAlphabet;

struct Options {
  long keys = 1'000'000;
  long sessionKeys = 10'000;
  unsigned seed = 1;
  long maxGrowthMb = 16;
};

// Quitting keys are rarer than the others, so sessions reach deep into the editors before a
// stray Esc ends them; "L" is rarer too, since its file dialogue takes many keys to leave.
double keyWeight(const quarvel::platform::Event& key) {
  if (key.key == quarvel::platform::Key::Esc) return 0.25;
  if (quarvel::platform::isCharacter(key, 'L')) return 0.2;
  return 1.0;
}

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (name == "--keys") {
      o.keys = value;
    } else if (name == "--session-keys") {
      o.sessionKeys = value;
    } else if (name == "--seed") {
      o.seed = static_cast<unsigned>(value);
    } else if (name == "--max-growth-mb") {
      o.maxGrowthMb = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && o.keys > 0 && o.sessionKeys > 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarvel;
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr
        << "usage: quarvel_soak [--keys N] [--session-keys N] [--seed N] [--max-growth-mb N]\n";
    return 2;
  }
  ::setenv("QUARVEL_EMULATOR", "/nonexistent/quarvel-soak-emulator", 1);
  std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-soak-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  {
    // The sample's own report of what it wrote is not wanted here.
    std::streambuf* saved = std::cout.rdbuf(nullptr);
    const int made = app::makeSampleWorkspace(dir.string());
    std::cout.rdbuf(saved);
    if (made != 0) return 1;
  }
  std::filesystem::current_path(dir);
  // The name the file dialogue offers, so "L" and Enter open a ROM again.
  std::filesystem::copy_file("SAMPLE.NES", std::string(testing::DialogueRomName));
  std::set<std::string> workspace;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    workspace.insert(entry.path().filename().string());
  }

  std::mt19937 random(options.seed);
  std::vector<double> weights;
  for (const platform::Event& key : KeyAlphabet) weights.push_back(keyWeight(key));
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());

  const long startKb = residentKb();
  long middleKb = 0;
  long peakKb = startKb;
  long typed = 0;
  long sessions = 0;
  int failures = 0;
  // Saves by the region written, to show the keys reached every editor.
  std::map<std::string, long> writes;
  const auto started = std::chrono::steady_clock::now();
  while (typed < options.keys) {
    const long batch = std::min(options.sessionKeys, options.keys - typed);
    std::vector<platform::Event> keys;
    for (long i = 0; i < batch; ++i) keys.push_back(KeyAlphabet[pick(random)]);
    const char* rom = sessions % 2 == 0 ? "SAMPLE" : "SAMPLEJ";
    const testing::ProgramRun run =
        testing::runProgram(rom, keys, [&](platform::Platform&, ui::Session& s) {
          s.files.afterWrite = [&s, &failures, &writes](const std::string& name,
                                                        std::int64_t offset, std::size_t size) {
            const rom::EditionLayout& layout = rom::layoutFor(s.edition);
            ++writes[offset == layout.mapBlock         ? "MapBlock"
                     : offset == layout.overworldBlock ? "overworld"
                     : size == 1                       ? "music"
                                                       : "specials tables"];
            if (name == rom::RowLengthFileName || name == rom::TileFileName ||
                !testing::isWritableRomRegion(s.edition, offset, size)) {
              std::cerr << "soak: write of " << size << " bytes at " << offset << " into " << name
                        << "\n";
              ++failures;
            }
          };
        });
    typed += std::max<long>(1, static_cast<long>(keys.size() - run.keysLeft));
    ++sessions;
    const int status = run.status;
    if (status != 0 && status != platform::KeysExhaustedStatus) {
      std::cerr << "soak: session " << sessions << " ended with status " << status << "\n";
      ++failures;
    }
    // Files the dialogue made (copies under typed names) go, so the directory stays the same.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      if (!workspace.contains(entry.path().filename().string())) {
        std::filesystem::remove_all(entry.path());
      }
    }
    const long kb = residentKb();
    peakKb = std::max(peakKb, kb);
    if (middleKb == 0 && typed >= options.keys / 2) middleKb = kb;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const long endKb = residentKb();

  std::printf("keys %ld in %ld sessions, %.1f s, %.0f keys/s\n", typed, sessions, seconds,
              static_cast<double>(typed) / seconds);
  std::printf("resident memory: start %ld KiB, middle %ld KiB, end %ld KiB, peak %ld KiB\n",
              startKb, middleKb, endKb, peakKb);
  std::printf("writes:");
  for (const auto& [region, count] : writes) std::printf(" %s %ld", region.c_str(), count);
  std::printf("\n");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  if (endKb - middleKb > options.maxGrowthMb * 1024) {
    std::printf("memory grew by %ld KiB in the second half\n", endKb - middleKb);
    ++failures;
  }
  std::printf("%s\n", failures == 0 ? "soak passed" : "soak FAILED");
  return failures == 0 ? 0 : 1;
}
