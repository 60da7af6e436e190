// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The OpenAL backend heard through OpenAL Soft's wave-file output: the library writes what it
// mixes into a WAV file in real time, so the test reads back what a listener would hear.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/melody.hpp"
#include "platform/signal_tunes.hpp"
#include "platform/window.hpp"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;

// The first channel of a WAV file, scaled to -1..1.
struct Recording {
  int rateHz = 0;
  std::vector<double> samples;
};

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// RIFF/WAVE with 16-bit integer or 32-bit float samples, plain or WAVE_FORMAT_EXTENSIBLE.
std::optional<Recording> readWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
    return std::nullopt;
  }
  constexpr std::uint32_t Pcm = 1;
  constexpr std::uint32_t Float = 3;
  constexpr std::uint32_t Extensible = 0xFFFE;
  Recording recording;
  std::uint32_t format = 0;
  std::size_t channels = 0;
  std::size_t bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::size_t size = littleEndian(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      format = littleEndian(bytes, body, 2);
      channels = littleEndian(bytes, body + 2, 2);
      recording.rateHz = static_cast<int>(littleEndian(bytes, body + 4, 4));
      bits = littleEndian(bytes, body + 14, 2);
      // The sub-format GUID starts with the plain format code.
      if (format == Extensible && size >= 26) format = littleEndian(bytes, body + 24, 2);
    } else if (id == "data" && channels > 0) {
      const std::size_t frameBytes = channels * bits / 8;
      for (std::size_t f = body; f + frameBytes <= body + size; f += frameBytes) {
        if (format == Pcm && bits == 16) {
          const auto raw = static_cast<std::int16_t>(littleEndian(bytes, f, 2));
          recording.samples.push_back(raw / 32768.0);
        } else if (format == Float && bits == 32) {
          const std::uint32_t raw = littleEndian(bytes, f, 4);
          float value = 0;
          std::memcpy(&value, &raw, sizeof value);
          recording.samples.push_back(value);
        } else {
          return std::nullopt;
        }
      }
      return recording;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

// Where the sound is: the first and one past the last sample clearly above the noise floor.
struct Span {
  std::size_t first = 0;
  std::size_t end = 0;
};

Span soundSpan(const Recording& r, double threshold) {
  Span span;
  bool found = false;
  for (std::size_t i = 0; i < r.samples.size(); ++i) {
    if (std::abs(r.samples[i]) < threshold) continue;
    if (!found) span.first = i;
    found = true;
    span.end = i + 1;
  }
  return span;
}

double peak(const Recording& r) {
  double top = 0;
  for (double s : r.samples) top = std::max(top, std::abs(s));
  return top;
}

// Zero crossings with hysteresis, so dither and rounding noise around zero count for nothing.
int crossings(const Recording& r, std::size_t first, std::size_t end, double threshold) {
  int count = 0;
  int state = 0;
  for (std::size_t i = first; i < std::min(end, r.samples.size()); ++i) {
    const int now = r.samples[i] > threshold ? 1 : (r.samples[i] < -threshold ? -1 : 0);
    if (now == 0) continue;
    if (state != 0 && now != state) ++count;
    state = now;
  }
  return count;
}

std::size_t samplesAt(const Recording& r, double ms) {
  return static_cast<std::size_t>(std::llround(ms * r.rateHz / 1000.0));
}

double frequencyHz(const Recording& r, std::size_t first, std::size_t end, double threshold) {
  return crossings(r, first, end, threshold) / 2.0 / (static_cast<double>(end - first) / r.rateHz);
}

// OpenAL Soft reads its configuration once per process, so every test here shares one output
// file, written anew by each device that is opened.
class OpenAlSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = fs::temp_directory_path() / ("quarvel-openal-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    std::ofstream conf(Dir / "alsoft.conf");
    conf << "[general]\ndrivers=wave\nsample-type=int16\nfrequency=44100\n[wave]\nfile="
         << (Dir / "out.wav").string() << "\n";
    conf.close();
    setenv("ALSOFT_CONF", (Dir / "alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }

  // Opens the device, lets `body` play, keeps it open for `listenMs` and reads the recording.
  template <typename Body>
  Recording record(Body body, int listenMs) {
    fs::remove(Dir / "out.wav");
    {
      auto sound = makeOpenAlSound();
      body(*sound);
      std::this_thread::sleep_for(std::chrono::milliseconds(listenMs));
    }
    auto recording = readWav(Dir / "out.wav");
    if (!recording) {
      ADD_FAILURE() << "OpenAL Soft wrote no readable " << (Dir / "out.wav");
      return {};
    }
    return *recording;
  }

  static inline fs::path Dir;
};

TEST_F(OpenAlSoundTest, WarpTuneIsHeardForItsLengthAtItsPitches) {
  const Melody warp = parseMusicMacro(platform::warpTuneText());
  const double lengthMs = melodyLengthMs(warp);
  const Recording r =
      record([&](SoundOutput& sound) { sound.play(warp); }, static_cast<int>(lengthMs) + 500);
  ASSERT_EQ(r.rateHz, 44100);
  const double top = peak(r);
  ASSERT_GT(top, 0.05) << "the tune was not heard";
  const Span span = soundSpan(r, top / 2);
  EXPECT_NEAR(static_cast<double>(span.end - span.first) * 1000.0 / r.rateHz, lengthMs, 3.0);

  // Three stretches: the run through octave 1, the run through octave 2, the falling tail.
  struct Stretch {
    std::size_t firstTone;
    std::size_t endTone;
  };
  ASSERT_EQ(warp.tones.size(), 37u);
  double startMs = 0;
  for (Stretch stretch : {Stretch{0, 12}, Stretch{12, 24}, Stretch{24, 37}}) {
    double expected = 0;
    double stretchMs = 0;
    for (std::size_t t = stretch.firstTone; t < stretch.endTone; ++t) {
      expected += 2 * warp.tones[t].frequencyHz * warp.tones[t].soundMs / 1000.0;
      stretchMs += warp.tones[t].soundMs + warp.tones[t].silenceMs;
    }
    const std::size_t first = span.first + samplesAt(r, startMs);
    const std::size_t end = span.first + samplesAt(r, startMs + stretchMs);
    EXPECT_NEAR(crossings(r, first, end, top / 2), expected, 2.0)
        << "tones " << stretch.firstTone << " to " << stretch.endTone - 1;
    startMs += stretchMs;
  }
}

TEST_F(OpenAlSoundTest, NewSoundCutsOffTheOneStillPlaying) {
  const Melody longNote = parseMusicMacro("t120l1o3a");  // 440 Hz for 1.75 s
  const int headStartMs = 300;
  const Recording r = record(
      [&](SoundOutput& sound) {
        sound.play(longNote);
        std::this_thread::sleep_for(std::chrono::milliseconds(headStartMs));
        sound.beep();
      },
      900);
  const double top = peak(r);
  ASSERT_GT(top, 0.05) << "nothing was heard";
  const Span span = soundSpan(r, top / 2);
  const double heardMs = static_cast<double>(span.end - span.first) * 1000.0 / r.rateHz;
  // The mixer takes commands in blocks of some tens of milliseconds.
  EXPECT_GT(heardMs, headStartMs + 150);
  EXPECT_LT(heardMs, headStartMs + 300) << "the long note went on under the beep";
  // The long note, then the beep to the end.
  EXPECT_NEAR(
      frequencyHz(r, span.first + samplesAt(r, 20), span.first + samplesAt(r, 220), top / 2), 440.0,
      15.0);
  EXPECT_NEAR(frequencyHz(r, span.end - samplesAt(r, 160), span.end, top / 2), 800.0, 25.0);
}

}  // namespace
}  // namespace quarvel::platform
