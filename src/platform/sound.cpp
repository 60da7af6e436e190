// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/sound.hpp"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/melody.hpp"

namespace quarvel::platform {
namespace {

// Turns a tune's text into sound on the platform's output; when a log path is set, a line is
// appended before playback is asked for.
void logSound(const Platform& platform, std::string_view line) {
  if (platform.soundLogPath.empty()) return;
  std::ofstream log(platform.soundLogPath, std::ios::app);
  log << line << '\n';
}

}  // namespace

void playTune(Platform& platform, std::string_view tune) {
  logSound(platform, std::string("play ") + std::string(tune));
  Melody melody = parseMusicMacro(tune);
  platform.sound->play(melody);
  // The wait applies only where the display has live keys; elsewhere a foreground tune adds no
  // delay.
  if (!melody.background && platform.display->hasLiveKeys()) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<long>(melodyLengthMs(melody))));
  }
}

void beep(Platform& platform) {
  logSound(platform, "beep");
  platform.sound->beep();
}

}  // namespace quarvel::platform
