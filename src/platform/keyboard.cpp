// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/keyboard.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/pointer.hpp"

namespace quarvel::platform {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> NamedKeys = {{
    {"CLOSE", std::string_view("\0W", 2)},
    {"UP", std::string_view("\0H", 2)},
    {"DOWN", std::string_view("\0P", 2)},
    {"LEFT", std::string_view("\0K", 2)},
    {"RIGHT", std::string_view("\0M", 2)},
    {"PGUP", std::string_view("\0I", 2)},
    {"PGDN", std::string_view("\0Q", 2)},
    {"ENTER", "\r"},
    {"ESC", "\x1b"},
    {"TAB", "\t"},
    {"SPACE", " "},
    {"BKSP", "\b"},
    {"CTRLG", "\a"},
    {"CTRLZ", "\x1a"},
    {"CTRLY", "\x19"},
    {"CTRLC", "\x03"},
    {"CTRLX", "\x18"},
    {"CTRLV", "\x16"},
    {"LBRACE", "{"},
    {"F1", key::F1Code},
}};

}  // namespace

std::optional<std::string> parseKeyScript(std::string_view script) {
  std::string keys;
  std::size_t at = 0;
  std::optional<ScreenPoint> lastPoint;
  while (at < script.size()) {
    if (script[at] != '{') {
      keys += script[at++];
      continue;
    }
    std::size_t close = script.find('}', at);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = script.substr(at + 1, close - at - 1);
    bool found = false;
    for (const auto& [named, code] : NamedKeys) {
      if (named == name) {
        keys += code;
        found = true;
        break;
      }
    }
    if (!found) {
      auto pointer = parsePointerName(name, lastPoint);
      if (!pointer) return std::nullopt;
      keys += pointerKey(*pointer);
      lastPoint = pointer->at;
    }
    at = close + 1;
  }
  return keys;
}

std::string pollKey(Platform& platform) {
  present(platform);
  platform.display->pumpEvents(platform.keys);
  if (platform.keys.empty()) {
    if (!platform.display->hasLiveKeys()) endProgram(platform, KeysExhaustedStatus);
    return {};
  }
  std::string key(1, platform.keys.front());
  platform.keys.pop_front();
  if (key[0] == '\0' && !platform.keys.empty()) {
    key += platform.keys.front();
    platform.keys.pop_front();
    // A pointer key carries its point; a cut-short one keeps what there is and means nothing.
    const std::size_t payload = std::min(pointerKeyPayload(key[1]), platform.keys.size());
    const auto end = platform.keys.begin() + static_cast<std::ptrdiff_t>(payload);
    key.append(platform.keys.begin(), end);
    platform.keys.erase(platform.keys.begin(), end);
  }
  if (key == key::CloseWindow && !platform.display->closeIsKey) endProgram(platform, 0);
  return key;
}

std::string upperKey(std::string key) {
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string waitKey(Platform& platform) {
  for (;;) {
    std::string key = pollKey(platform);
    if (!key.empty()) return upperKey(std::move(key));
    sleepMs(platform, PollPauseMs);
  }
}

void waitKeyOrSeconds(Platform& platform, int seconds) {
  if (!platform.display->hasLiveKeys()) {
    // Headless time does not pass: a scripted key is taken if there is one, else the wait ends.
    if (!platform.keys.empty()) pollKey(platform);
    present(platform);
    return;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (!pollKey(platform).empty()) return;
    sleepMs(platform, PollPauseMs);
  }
}

void sleepMs(Platform& platform, int ms) {
  if (!platform.display->hasLiveKeys()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quarvel::platform

namespace quarvel::platform {

std::optional<std::int16_t> readNumber(Platform& platform) {
  Screen& screen = platform.screen;
  std::string typed;
  for (;;) {
    std::string k = waitKey(platform);
    const char c = k[0];
    if (c == key::Enter && k.size() == 1) break;
    if (c == key::Backspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      locate(screen, screen.cursorRow, screen.cursorColumn - 1);
      drawGlyph(screen, screen.cursorRow, screen.cursorColumn, ' ', TextColour, 0);
      continue;
    }
    const bool digit = c >= '0' && c <= '9';
    const bool leadingMinus = c == '-' && typed.empty();
    if ((digit || leadingMinus) && k.size() == 1 && typed.size() < MaxNumberEntryChars) {
      typed += c;
      printText(screen, k);
    }
  }
  newLine(screen);
  if (typed.empty() || typed == "-") return std::nullopt;
  const long value = std::stol(typed);
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace quarvel::platform
