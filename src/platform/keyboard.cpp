// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/keyboard.hpp"

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "platform/pointer.hpp"

namespace quarvel::platform {
namespace {

// Turns key-script text into events and serves the queue in platform.events one event at a time.
// Both waits go through pollEvent, which presents the screen, lets the display add to the queue,
// then takes the front event, so scripted and live input come out in queue order. Without live
// keys no time is spent sleeping: an empty queue ends the run in pollEvent but counts as a passed
// deadline in waitEventUntil.
constexpr std::array<std::pair<std::string_view, Event>, 20> NamedKeys = {{
    {"CLOSE", keyEvent(Key::CloseWindow)},
    {"UP", keyEvent(Key::Up)},
    {"DOWN", keyEvent(Key::Down)},
    {"LEFT", keyEvent(Key::Left)},
    {"RIGHT", keyEvent(Key::Right)},
    {"PGUP", keyEvent(Key::PageUp)},
    {"PGDN", keyEvent(Key::PageDown)},
    {"ENTER", keyEvent(Key::Enter)},
    {"ESC", keyEvent(Key::Esc)},
    {"TAB", keyEvent(Key::Tab)},
    {"SPACE", characterEvent(' ')},
    {"BKSP", keyEvent(Key::Backspace)},
    {"CTRLG", ctrlEvent('G')},
    {"CTRLZ", ctrlEvent('Z')},
    {"CTRLY", ctrlEvent('Y')},
    {"CTRLC", ctrlEvent('C')},
    {"CTRLX", ctrlEvent('X')},
    {"CTRLV", ctrlEvent('V')},
    {"LBRACE", characterEvent('{')},
    {"F1", keyEvent(Key::F1)},
}};

std::optional<Event> namedKey(std::string_view name) {
  for (const auto& [named, event] : NamedKeys) {
    if (named == name) return event;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Event>> parseKeyScript(std::string_view script) {
  std::vector<Event> events;
  std::size_t at = 0;
  // Handed to parsePointerName as the start of a drag. Keys in between leave it alone, so {CLICK
  // 8,8}a{DRAG 40,8} drags from 8,8.
  std::optional<ScreenPoint> lastPoint;
  while (at < script.size()) {
    if (script[at] != '{') {
      events.push_back(eventOfCharacter(script[at++]));
      continue;
    }
    const std::size_t close = script.find('}', at);
    if (close == std::string_view::npos) return std::nullopt;
    // For {UP} at 0, close is 3, the name is the 2 characters from 1, and reading resumes at 4. A
    // '}' outside braces is an ordinary character.
    const std::string_view name = script.substr(at + 1, close - at - 1);
    if (const std::optional<Event> named = namedKey(name)) {
      events.push_back(*named);
    } else {
      const std::optional<PointerEvent> pointer = parsePointerName(name, lastPoint);
      if (!pointer) return std::nullopt;
      events.push_back(pointerEvent(*pointer));
      lastPoint = pointer->at;
    }
    at = close + 1;
  }
  return events;
}

std::optional<Event> pollEvent(Platform& platform) {
  present(platform);
  platform.display->pumpEvents(platform.events);
  if (platform.events.empty()) {
    if (!platform.display->hasLiveKeys()) endProgram(platform, KeysExhaustedStatus);
    return std::nullopt;
  }
  Event event = std::move(platform.events.front());
  platform.events.pop_front();
  // With closeIsKey set, the close button is returned to the caller like a key.
  if (event.key == Key::CloseWindow && !platform.display->closeIsKey) endProgram(platform, 0);
  return event;
}

namespace {

void countNestedWait(Platform& platform) {
  if (platform.screenCodeDepth > 0) ++platform.nestedWaits;
}

}  // namespace

Event waitEvent(Platform& platform) {
  countNestedWait(platform);
  for (;;) {
    if (std::optional<Event> event = pollEvent(platform)) return *std::move(event);
    sleepMs(platform, PollPauseMs);
  }
}

std::optional<Event> waitEventUntil(Platform& platform, Deadline deadline) {
  countNestedWait(platform);
  if (!platform.display->hasLiveKeys()) {
    std::optional<Event> event;
    // The check comes first because pollEvent would end the run on an empty queue.
    if (!platform.events.empty()) event = pollEvent(platform);
    present(platform);
    return event;
  }
  // A deadline already past returns nothing without polling, even if events are queued.
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<Event> event = pollEvent(platform)) return event;
    sleepMs(platform, PollPauseMs);
  }
  return std::nullopt;
}

void sleepMs(Platform& platform, int ms) {
  if (!platform.display->hasLiveKeys()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quarvel::platform
