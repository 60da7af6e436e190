// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/bindings.hpp"

#include <array>
#include <utility>

namespace quarvel::ui {
namespace {

using platform::Key;

constexpr std::array<std::pair<Key, std::string_view>, 16> KeyNames = {{
    {Key::Enter, "Enter"},
    {Key::Esc, "Esc"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::PageUp, "PgUp"},
    {Key::PageDown, "PgDn"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::F1, "F1"},
    {Key::CloseWindow, "Close box"},
}};

constexpr std::array<std::pair<platform::PointerAction, std::string_view>, 6> PointerNames = {{
    {platform::PointerAction::Click, "Click"},
    {platform::PointerAction::Drag, "Drag"},
    {platform::PointerAction::ShiftDrag, "Shift+drag"},
    {platform::PointerAction::RightClick, "Right click"},
    {platform::PointerAction::WheelUp, "Wheel up"},
    {platform::PointerAction::WheelDown, "Wheel down"},
}};

template <typename Key, std::size_t Count>
std::string nameIn(const std::array<std::pair<Key, std::string_view>, Count>& names, Key key) {
  for (const auto& [named, name] : names) {
    if (named == key) return std::string(name);
  }
  return {};
}

}  // namespace

std::string triggerName(const Trigger& trigger) {
  if (trigger.key == Key::Pointer) {
    return trigger.pointer ? nameIn(PointerNames, *trigger.pointer) : "";
  }
  if (trigger.key != Key::Character) return nameIn(KeyNames, trigger.key);
  if (trigger.ctrl) return std::string("Ctrl+") + trigger.character;
  if (trigger.character == ' ') return "Space";
  return std::string(1, trigger.character);
}

bool triggers(const Trigger& trigger, const platform::Event& event) {
  if (trigger.key != event.key) return false;
  switch (trigger.key) {
    case Key::Character:
      return platform::upperCase(event.character) == trigger.character &&
             event.modifiers.ctrl == trigger.ctrl;
    case Key::Pointer:
      return event.pointer && event.pointer->action == trigger.pointer;
    default:
      return true;
  }
}

}  // namespace quarvel::ui
