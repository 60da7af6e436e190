// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of showing one frame: the palette expansion alone (no display needed), and the whole
// present of the window backend, upload and draw included, when an X display is at hand.
// Medians: quarvel_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/window.hpp"
#include "platform/window_frame.hpp"

namespace quarvel::platform {
namespace {

// A picture-mode screen with every colour in use and the text cursor shown.
Screen busyScreen() {
  Screen screen;
  setScreenMode(screen, ScreenMode::Picture);
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    screen.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / ScreenWidthPx) % PaletteSize);
  }
  screen.cursorVisible = true;
  locate(screen, 12, 40);
  return screen;
}

void BM_ExpandFrame(benchmark::State& state) {
  const Screen screen = busyScreen();
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(ScreenWidthPx * PictureHeightPx));
  for (auto _ : state) {
    expandFrame(screen, frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ExpandFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentChangedFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no X display: run under xvfb-run or on a desktop");
    return;
  }
  static char name[] = "quarvel_bench";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  auto window = makeWindowDisplay(argc, argv);
  Screen screen = busyScreen();
  std::deque<Event> events;
  window->pumpEvents(events);
  for (auto _ : state) {
    // A changed revision forces the full path: expansion, texture upload, draw and swap.
    ++screen.revision;
    window->present(screen);
  }
}
BENCHMARK(BM_PresentChangedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quarvel::platform
