// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What an F1 help page names, and the key codes it does not name: a screen must do nothing on
// those, or its help (and panel) omits a key it acts on.
#pragma once

#include <cctype>
#include <set>
#include <string>

#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "support/test_workspace.hpp"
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

// Every key code a key wait can return whose name is not in `names`: the characters 1 to 127 but
// the small letters (waits upper-case them) and the extended keys but the pointer keys and the
// close box (which ends the program unless a screen asks for it).
inline std::string keyCodesNotNamed(const std::set<std::string>& names) {
  const auto named = [&](const std::string& code) {
    return names.count(ui::triggerName({std::string_view(code)})) != 0;
  };
  std::string codes;
  for (int c = 1; c < 128; ++c) {
    const std::string code(1, static_cast<char>(c));
    if (std::islower(c) == 0 && !named(code)) codes += code;
  }
  for (int c = ' '; c < 127; ++c) {
    const char letter = static_cast<char>(c);
    const std::string code{'\0', letter};
    if (std::islower(c) != 0 || platform::pointerKeyPayload(letter) != 0 ||
        code == platform::key::CloseWindow || named(code))
      continue;
    codes += code;
  }
  return codes;
}

}  // namespace quarvel::testing
