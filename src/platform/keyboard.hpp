// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Keyboard and pointer input as Events (platform/event.hpp): from the window, and from the key
// scripts of --keys, which spell them as text.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/platform.hpp"

namespace quarvel::platform {

constexpr int PollPauseMs = 1;

// The events of a key script, or nothing when a brace name is unknown or malformed.
// Named keys: {UP} {DOWN} {LEFT} {RIGHT} {PGUP} {PGDN} {ENTER} {ESC} {TAB} {SPACE} {BKSP}
// {CTRLG} {CTRLZ} {CTRLY} {CTRLC} {CTRLX} {CTRLV} {LBRACE} {F1} {CLOSE} (the window's close
// button); pointer actions at a screen pixel {CLICK x,y} {RCLICK x,y} {WHEELUP x,y} {WHEELDN x,y},
// {DRAG x,y}, a drag from the point of the pointer action before it, and {SDRAG x,y}, the same
// with Shift held; every other character is the key it sends (platform::eventOfCharacter).
std::optional<std::vector<Event>> parseKeyScript(std::string_view script);

// Returns the next event, or nothing when none is waiting. A headless run whose script is used
// up ends here with KeysExhaustedStatus, since nothing else could ever answer.
std::optional<Event> pollEvent(Platform& platform);

using Deadline = std::chrono::steady_clock::time_point;

// Polls, pausing PollPauseMs between polls, until an event arrives. Only the screen loop waits:
// a wait made while Platform::screenCodeDepth is above 0 is counted in Platform::nestedWaits.
Event waitEvent(Platform& platform);

// Waits until an event arrives, which it returns, or the deadline passes. Time does not pass for
// a headless run: a scripted event still waiting is returned, otherwise the deadline has passed.
std::optional<Event> waitEventUntil(Platform& platform, Deadline deadline);

void sleepMs(Platform& platform, int ms);

}  // namespace quarvel::platform
