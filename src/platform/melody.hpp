// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Music-macro texts (the PLAY language) turned into a list of tones.
#pragma once

#include <string_view>
#include <vector>

namespace quarvel::platform {

struct Tone {
  double frequencyHz;  // 0 for a pause
  double soundMs;      // how long the tone sounds
  double silenceMs;    // the gap after it (articulation: legato none, normal 1/8, staccato 1/4)
};

struct Melody {
  std::vector<Tone> tones;
  bool background = false;  // MB: the program carries on while it plays
};

double melodyLengthMs(const Melody& melody);

// Commands: T tempo (32..255 quarter notes a minute), L default length (1..64), O octave (0..6),
// < and > octave down and up, N note number (0..84, 0 a pause), MB MF background/foreground,
// ML MN MS legato/normal/staccato, notes A-G with + or # sharp and - flat, an optional length
// and dots, P pauses with a length and dots. Unknown characters and blanks are skipped.
Melody parseMusicMacro(std::string_view text);

// Equal temperament; octave 3 starts at middle C (261.63 Hz), so its A is 440 Hz.
double noteFrequencyHz(int octave, int semitone);

}  // namespace quarvel::platform
