// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/backend/glut_keys.hpp"

#include <GL/freeglut.h>

#include <array>
#include <utility>

namespace quarvel::platform {
namespace {

constexpr std::array<std::pair<int, Key>, 11> SpecialKeys = {{
    {GLUT_KEY_UP, Key::Up},
    {GLUT_KEY_DOWN, Key::Down},
    {GLUT_KEY_LEFT, Key::Left},
    {GLUT_KEY_RIGHT, Key::Right},
    {GLUT_KEY_PAGE_UP, Key::PageUp},
    {GLUT_KEY_PAGE_DOWN, Key::PageDown},
    {GLUT_KEY_HOME, Key::Home},
    {GLUT_KEY_END, Key::End},
    {GLUT_KEY_INSERT, Key::Insert},
    {GLUT_KEY_DELETE, Key::Delete},
    {GLUT_KEY_F1, Key::F1},
}};

}  // namespace

Event eventOfWindowCharacter(unsigned char key, Modifiers modifiers) {
  Event event = eventOfCharacter(static_cast<char>(key));
  if (event == ctrlEvent('Z') && modifiers.shift) event = ctrlEvent('Y');
  // A control character says Ctrl itself; the window's report is kept for the other keys.
  event.modifiers.shift = modifiers.shift;
  event.modifiers.alt = modifiers.alt;
  event.modifiers.ctrl = event.modifiers.ctrl || modifiers.ctrl;
  return event;
}

std::optional<Event> eventOfSpecialKey(int glutKey, Modifiers modifiers) {
  for (const auto& [special, key] : SpecialKeys) {
    if (special == glutKey) return keyEvent(key, modifiers);
  }
  return std::nullopt;
}

}  // namespace quarvel::platform
