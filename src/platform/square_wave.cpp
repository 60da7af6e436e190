// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/square_wave.hpp"

#include <algorithm>
#include <cmath>

namespace quarvel::platform {
namespace {

std::size_t sampleAt(double ms, int sampleRateHz) {
  return static_cast<std::size_t>(std::llround(ms * sampleRateHz / 1000.0));
}

}  // namespace

std::vector<std::int16_t> synthesiseMelody(const Melody& melody, int sampleRateHz) {
  std::vector<std::int16_t> samples(sampleAt(melodyLengthMs(melody), sampleRateHz), 0);
  double elapsedMs = 0;
  // The phase runs on across neighbouring notes, so legato passages carry no click at the joins.
  double phase = 0;
  for (const Tone& tone : melody.tones) {
    const std::size_t first = sampleAt(elapsedMs, sampleRateHz);
    const std::size_t end =
        std::min(sampleAt(elapsedMs + tone.soundMs, sampleRateHz), samples.size());
    elapsedMs += tone.soundMs + tone.silenceMs;
    if (tone.frequencyHz <= 0) {
      phase = 0;
      continue;
    }
    const double step = tone.frequencyHz / sampleRateHz;
    for (std::size_t i = first; i < end; ++i) {
      samples[i] =
          phase < 0.5 ? SquareWaveAmplitude : static_cast<std::int16_t>(-SquareWaveAmplitude);
      phase += step;
      phase -= std::floor(phase);
    }
    if (tone.silenceMs > 0) phase = 0;
  }
  return samples;
}

Melody beepMelody() {
  Melody melody;
  melody.tones.push_back({BeepFrequencyHz, BeepLengthMs, 0.0});
  melody.background = true;
  return melody;
}

}  // namespace quarvel::platform
