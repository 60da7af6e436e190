// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What an F1 help page names, and the keys it does not name: a screen must do nothing on those,
// or its help (and panel) omits a key it acts on.
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "support/test_session.hpp"
#include "ui/bindings.hpp"

namespace quarvel::testing {

// The key names in the first 12 columns of each half of the help's rows 3 to 28.
inline std::set<std::string> helpKeyNames(const Session& session) {
  std::set<std::string> names;
  for (int row = 3; row <= 28; ++row) {
    for (const int column : {1, 41}) {
      std::string name = session.textAt(row, column, 12);
      name.erase(name.find_last_not_of(' ') + 1);
      if (!name.empty()) names.insert(name);
    }
  }
  return names;
}

// Every key event whose name is not in `names`: the keys a character 1 to 127 sends but the small
// letters (a binding takes a letter in either case), and every named key but the close box
// (which ends the program unless a screen asks for it).
inline std::vector<platform::Event> keysNotNamed(const std::set<std::string>& names) {
  const auto named = [&](const platform::Event& event) {
    return names.count(ui::triggerName(ui::Trigger(event))) != 0;
  };
  std::vector<platform::Event> events;
  for (int c = 1; c < 128; ++c) {
    const platform::Event event = platform::eventOfCharacter(static_cast<char>(c));
    if (std::islower(c) == 0 && !named(event)) events.push_back(event);
  }
  for (int k = 0; k <= static_cast<int>(platform::Key::Pointer); ++k) {
    const auto key = static_cast<platform::Key>(k);
    if (key == platform::Key::Character || key == platform::Key::Pointer ||
        key == platform::Key::CloseWindow)
      continue;
    const platform::Event event = platform::keyEvent(key);
    if (!named(event) && std::find(events.begin(), events.end(), event) == events.end()) {
      events.push_back(event);
    }
  }
  return events;
}

}  // namespace quarvel::testing
