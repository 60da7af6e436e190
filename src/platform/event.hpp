// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// One key press or pointer action, as the platform delivers it from the window and from key
// scripts alike.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pointer.hpp"

namespace quarvel::platform {

enum class Key : std::uint8_t {
  // A typed character: Event::character.
  Character,
  Enter,
  Esc,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  F1,
  // The window's close box: an event only while Display::closeIsKey is set, otherwise the
  // program ends at once.
  CloseWindow,
  // A pointer action: Event::pointer.
  Pointer,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};

struct Event {
  Key key = Key::Character;
  // For Key::Character the character as typed, case kept; with Ctrl held a letter is its
  // capital (Ctrl+Z is 'Z'). Zero for every other key.
  char character = 0;
  Modifiers modifiers;
  // Set exactly when key is Key::Pointer.
  std::optional<PointerEvent> pointer;
  bool operator==(const Event&) const = default;
};

constexpr Event keyEvent(Key key, Modifiers modifiers = {}) {
  return {key, 0, modifiers, std::nullopt};
}

constexpr Event characterEvent(char character, Modifiers modifiers = {}) {
  return {Key::Character, character, modifiers, std::nullopt};
}

constexpr Event ctrlEvent(char letter) {
  Modifiers ctrl;
  ctrl.ctrl = true;
  return characterEvent(letter, ctrl);
}

// A Shift drag is also marked as Shift held.
constexpr Event pointerEvent(const PointerEvent& pointer) {
  Modifiers held;
  held.shift = pointer.action == PointerAction::ShiftDrag;
  return {Key::Pointer, 0, held, pointer};
}

constexpr char DeleteCharacter = 127;
constexpr char FirstCtrlLetterCharacter = 1;
constexpr char LastCtrlLetterCharacter = 26;

// A character as a keyboard sends it: 8, 9, 13 and 27 are Backspace, Tab, Enter and Esc, 127 is
// Delete, the other control characters 1 to 26 are Ctrl with a letter (Ctrl+Z is 26), and every
// other character is typed.
constexpr Event eventOfCharacter(char c) {
  switch (c) {
    case '\b':
      return keyEvent(Key::Backspace);
    case '\t':
      return keyEvent(Key::Tab);
    case '\r':
      return keyEvent(Key::Enter);
    case '\x1b':
      return keyEvent(Key::Esc);
    case DeleteCharacter:
      return keyEvent(Key::Delete);
    default:
      break;
  }
  if (c >= FirstCtrlLetterCharacter && c <= LastCtrlLetterCharacter) {
    return ctrlEvent(static_cast<char>('A' + c - FirstCtrlLetterCharacter));
  }
  return characterEvent(c);
}

constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A typed `character` without Ctrl, a letter in either case.
constexpr bool isCharacter(const Event& event, char character) {
  return event.key == Key::Character && !event.modifiers.ctrl &&
         upperCase(event.character) == upperCase(character);
}

constexpr bool isArrowKey(const Event& event) {
  return event.key == Key::Up || event.key == Key::Down || event.key == Key::Left ||
         event.key == Key::Right;
}

// Ctrl with `letter`, given as a capital; Shift and Alt may be held too.
constexpr bool isCtrlLetter(const Event& event, char letter) {
  return event.key == Key::Character && event.modifiers.ctrl && event.character == letter;
}

}  // namespace quarvel::platform
