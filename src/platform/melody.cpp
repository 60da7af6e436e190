// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/melody.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quarvel::platform {
namespace {

// Semitones of the natural notes A..G above C.
constexpr int NaturalSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// A reading position in the macro text. `at` may run past the end, as it does after a final 'M'
// with no mode letter; done() and peek() allow for that, and peek() then gives '\0'. Letters come
// back in upper case, so the macro may be written in either.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at >= text.size(); }
  char peek() const { return done() ? '\0' : static_cast<char>(std::toupper(text[at])); }
  // Without a digit at the cursor this returns the fallback and moves nothing.
  int number(int fallback) {
    if (done() || !std::isdigit(static_cast<unsigned char>(text[at]))) return fallback;
    int value = 0;
    // The limit keeps the value to six digits, well inside an int. Digits beyond that stay unread,
    // and the main loop skips them as unknown characters.
    while (!done() && std::isdigit(static_cast<unsigned char>(text[at])) && value < 100000) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    return value;
  }
  int dots() {
    int count = 0;
    while (peek() == '.') {
      ++count;
      ++at;
    }
    return count;
  }
};

// A whole note is four quarter notes. At tempo 120 a length of 4 gives 4 * 60000 / 120 / 4 = 500
// ms; each dot adds half of what was added before, so one dot makes 750 and two 875. Tempo and
// length must not be 0, which the callers ensure by clamping.
double lengthMs(int tempo, int length, int dots) {
  double ms = 4.0 * 60000.0 / tempo / length;
  double extra = ms;
  for (int i = 0; i < dots; ++i) {
    extra /= 2;
    ms += extra;
  }
  return ms;
}

}  // namespace

// Counts semitones from the A of octave 3. The C of octave 4 is 12 + 0 - 9 = 3 above it, about
// 523.25 Hz.
double noteFrequencyHz(int octave, int semitone) {
  int fromA3 = (octave - 3) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA3 / 12.0);
}

double melodyLengthMs(const Melody& melody) {
  double total = 0;
  for (const Tone& t : melody.tones) total += t.soundMs + t.silenceMs;
  return total;
}

Melody parseMusicMacro(std::string_view text) {
  Melody melody;
  Cursor c{text};
  int tempo = 120;
  int length = 4;
  int octave = 4;
  double articulation = 7.0 / 8.0;
  // Brings a sharpened or flattened note back into 0..11: C- is -1 and becomes 11 an octave lower,
  // B+ is 12 and becomes 0 an octave higher. Tempo and articulation are captured by reference, so
  // each note takes the values in force when it is read.
  auto addNote = [&](int noteOctave, int semitone, int noteLength, int dots) {
    while (semitone < 0) {
      semitone += 12;
      --noteOctave;
    }
    while (semitone > 11) {
      semitone -= 12;
      ++noteOctave;
    }
    double ms = lengthMs(tempo, noteLength, dots);
    melody.tones.push_back(
        {noteFrequencyHz(noteOctave, semitone), ms * articulation, ms * (1 - articulation)});
  };
  while (!c.done()) {
    char command = c.peek();
    // Each round takes at least this one character, so the loop ends on any text.
    ++c.at;
    switch (command) {
      case 'T':
        // A bare T keeps the current tempo, while T0 is raised to 32.
        tempo = std::clamp(c.number(tempo), 32, 255);
        break;
      case 'L':
        length = std::clamp(c.number(length), 1, 64);
        break;
      case 'O':
        octave = std::clamp(c.number(octave), 0, 6);
        break;
      case '<':
        octave = std::max(octave - 1, 0);
        break;
      case '>':
        octave = std::min(octave + 1, 6);
        break;
      case 'M': {
        char mode = c.peek();
        // The mode letter is used up even when it is none of those below.
        ++c.at;
        // The flag belongs to the whole melody, so the last MB or MF in the text decides.
        if (mode == 'B') melody.background = true;
        if (mode == 'F') melody.background = false;
        if (mode == 'L') articulation = 1.0;
        if (mode == 'N') articulation = 7.0 / 8.0;
        if (mode == 'S') articulation = 3.0 / 4.0;
        break;
      }
      case 'P': {
        int pauseLength = std::clamp(c.number(length), 1, 64);
        melody.tones.push_back({0.0, 0.0, lengthMs(tempo, pauseLength, c.dots())});
        break;
      }
      case 'N': {
        // The digits after N are the note number, so the length is the default one. N46 gives 45 /
        // 12 = octave 3 and 45 % 12 = semitone 9, the 440 Hz A.
        int n = std::clamp(c.number(0), 0, 84);
        int dots = c.dots();
        if (n == 0) {
          melody.tones.push_back({0.0, 0.0, lengthMs(tempo, length, dots)});
        } else {
          addNote((n - 1) / 12, (n - 1) % 12, length, dots);
        }
        break;
      }
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int semitone = NaturalSemitone[command - 'A'];
        char accidental = c.peek();
        if (accidental == '+' || accidental == '#') {
          ++semitone;
          ++c.at;
        } else if (accidental == '-') {
          --semitone;
          ++c.at;
        }
        // Read in its own statement because the length comes before the dots in the text, and the
        // order in which call arguments are evaluated is not fixed.
        int noteLength = std::clamp(c.number(length), 1, 64);
        addNote(octave, semitone, noteLength, c.dots());
        break;
      }
      default:
        break;
    }
  }
  return melody;
}

}  // namespace quarvel::platform
