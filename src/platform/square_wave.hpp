// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Tunes as sample data: a square wave per tone, silence for pauses and articulation gaps. Kept
// apart from any audio library so the samples can be checked on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/melody.hpp"

namespace quarvel::platform {

constexpr int SoundSampleRateHz = 44100;
// A quarter of full scale: clearly audible without being harsh.
constexpr std::int16_t SquareWaveAmplitude = 8192;
constexpr double BeepFrequencyHz = 800.0;
constexpr double BeepLengthMs = 200.0;

// Mono 16-bit samples. The tones follow each other on one time line, so the sample count is the
// melody's length in samples, whatever the rounding of single tones.
std::vector<std::int16_t> synthesiseMelody(const Melody& melody, int sampleRateHz);

// The short beep as a one-tone melody.
Melody beepMelody();

}  // namespace quarvel::platform
