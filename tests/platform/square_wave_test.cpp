// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/square_wave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quarvel::platform {
namespace {

// Rounds a time to the nearest sample. Callers pass times measured from the start of the melody,
// so rounding errors don't add up from tone to tone.
std::size_t samplesFor(double ms, int rateHz) {
  return static_cast<std::size_t>(std::llround(ms * rateHz / 1000.0));
}

// Sign changes between neighbouring non-zero samples in [first, end).
int zeroCrossings(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t end) {
  int crossings = 0;
  int previous = 0;
  for (std::size_t i = first; i < end; ++i) {
    // Gives 1, 0 or -1. Zeros are skipped and the last sign is kept, so 5, 0, 0, -5 counts as one
    // crossing.
    const int sign = (samples[i] > 0) - (samples[i] < 0);
    if (sign != 0 && previous != 0 && sign != previous) ++crossings;
    if (sign != 0) previous = sign;
  }
  return crossings;
}

TEST(SquareWave, SampleCountIsTheMelodyLength) {
  const std::string warp = "t255mlMBl64o1cc+dd+eff+gg+aa+b>cc+dd+eff+gg+aa+b>ccc<gedc<gedc<gc";
  for (const std::string& text :
       {warp, std::string("t120l4cdefp4g"), std::string("t97msl8c.d..e16f"),
        std::string("t200l3cp3n40n0c")}) {
    const Melody melody = parseMusicMacro(text);
    // The total must be rounded once, not tone by tone. A sixty-fourth note at tempo 255 lasts
    // about 14.7 ms, or 117.65 samples at 8000 Hz; rounding each to 118 would add a third of a
    // sample per note.
    for (int rate : {44100, 22050, 8000}) {
      EXPECT_EQ(synthesiseMelody(melody, rate).size(), samplesFor(melodyLengthMs(melody), rate))
          << text << " at " << rate << " Hz";
    }
  }
}

TEST(SquareWave, EachNoteSoundsAtItsPitch) {
  struct Case {
    std::string text;
    int octave;
    int semitone;
  };
  // Whole notes at tempo 120: 1.75 s of sound, long enough to measure to a fraction of a percent.
  const Case cases[] = {{"t120l1o3a", 3, 9},  {"t120l1o1c", 1, 0},  {"t120l1o6b", 6, 11},
                        {"t120l1o4f+", 4, 6}, {"t120l1o2e-", 2, 3}, {"t120l1o0c", 0, 0},
                        {"t120l1n50", 4, 1}};
  for (const Case& c : cases) {
    const Melody melody = parseMusicMacro(c.text);
    ASSERT_EQ(melody.tones.size(), 1u) << c.text;
    const auto samples = synthesiseMelody(melody, SoundSampleRateHz);
    const std::size_t soundEnd = samplesFor(melody.tones[0].soundMs, SoundSampleRateHz);
    // The expected pitch comes from the table's octave and semitone, not from the parsed tone, so
    // a parser error shows too. N50 is 49 semitones above note 1: 4 octaves and 1 semitone.
    const double expectedHz = noteFrequencyHz(c.octave, c.semitone);
    // A square wave changes sign twice per cycle, hence the division by 2. Just the sounding part
    // is counted and timed, because the gap after the note would lower the figure.
    const double measuredHz =
        zeroCrossings(samples, 0, soundEnd) / 2.0 / (melody.tones[0].soundMs / 1000.0);
    // The fixed 0.6 Hz covers the whole-number count: one crossing more or less over 1.75 s moves
    // the result by about 0.29 Hz.
    EXPECT_NEAR(measuredHz, expectedHz, expectedHz * 0.003 + 0.6) << c.text;
  }
}

TEST(SquareWave, NotesSoundAtFullAmplitudeAndPausesAndGapsAreSilent) {
  // Normal articulation leaves a gap after each note; P and N0 are pauses.
  const Melody melody = parseMusicMacro("t150l8o3cep8gn0>c");
  const auto samples = synthesiseMelody(melody, SoundSampleRateHz);
  double elapsedMs = 0;
  int notes = 0;
  for (const Tone& tone : melody.tones) {
    const std::size_t first = samplesFor(elapsedMs, SoundSampleRateHz);
    const std::size_t soundEnd = samplesFor(elapsedMs + tone.soundMs, SoundSampleRateHz);
    // Comes after soundEnd and before end, so the tone's samples split into sound up to soundEnd
    // and silence from there to end.
    elapsedMs += tone.soundMs + tone.silenceMs;
    const std::size_t end = samplesFor(elapsedMs, SoundSampleRateHz);
    if (tone.frequencyHz > 0) {
      ++notes;
      ASSERT_GT(soundEnd, first);
      for (std::size_t i = first; i < soundEnd; ++i) {
        // A sample inside the note may be positive or negative but not 0 or any level between.
        ASSERT_EQ(std::abs(samples[i]), SquareWaveAmplitude) << "sample " << i;
      }
      // The note's own pitch, not a neighbour's.
      EXPECT_NEAR(zeroCrossings(samples, first, soundEnd),
                  2 * tone.frequencyHz * tone.soundMs / 1000.0, 2.0);
    }
    // A pause has frequency 0 and must be silent from its first sample, a note from the end of its
    // sound.
    for (std::size_t i = tone.frequencyHz > 0 ? soundEnd : first; i < end; ++i) {
      ASSERT_EQ(samples[i], 0) << "sample " << i << " should be silent";
    }
  }
  // C, E, G and the last C. Without this count, a parser that made everything a pause would pass
  // the loop.
  EXPECT_EQ(notes, 4);
}

TEST(SquareWave, BeepIsAFifthOfASecondNear800Hz) {
  const auto samples = synthesiseMelody(beepMelody(), SoundSampleRateHz);
  const double lengthMs = static_cast<double>(samples.size()) * 1000.0 / SoundSampleRateHz;
  EXPECT_NEAR(lengthMs, 200.0, 50.0);
  // Measured over the whole buffer, so any silence in the beep would pull the figure down. The
  // limits allow 700 to 900 Hz and 150 to 250 ms.
  EXPECT_NEAR(zeroCrossings(samples, 0, samples.size()) / 2.0 / (lengthMs / 1000.0), 800.0, 100.0);
}

}  // namespace
}  // namespace quarvel::platform
