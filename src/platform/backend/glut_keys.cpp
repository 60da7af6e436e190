// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/backend/glut_keys.hpp"

#include <GL/freeglut.h>

#include <array>
#include <utility>

namespace quarvel::platform {
namespace {

// The letters follow the PC keyboard's extended scan codes.
constexpr std::array<std::pair<int, char>, 11> ExtendedKeys = {{
    {GLUT_KEY_UP, 'H'},
    {GLUT_KEY_DOWN, 'P'},
    {GLUT_KEY_LEFT, 'K'},
    {GLUT_KEY_RIGHT, 'M'},
    {GLUT_KEY_PAGE_UP, 'I'},
    {GLUT_KEY_PAGE_DOWN, 'Q'},
    {GLUT_KEY_HOME, 'G'},
    {GLUT_KEY_END, 'O'},
    {GLUT_KEY_INSERT, 'R'},
    {GLUT_KEY_DELETE, 'S'},
    {GLUT_KEY_F1, ';'},
}};

constexpr unsigned char DeleteCharacter = 127;
constexpr unsigned char CtrlZCharacter = 26;
constexpr unsigned char CtrlYCharacter = 25;

}  // namespace

std::string keyCodeOfCharacter(unsigned char key, bool shift) {
  if (key == DeleteCharacter) return keyCodeOfSpecialKey(GLUT_KEY_DELETE);
  if (key == CtrlZCharacter && shift) return std::string(1, static_cast<char>(CtrlYCharacter));
  return std::string(1, static_cast<char>(key));
}

std::string keyCodeOfSpecialKey(int glutKey) {
  for (const auto& [special, letter] : ExtendedKeys) {
    if (special == glutKey) return std::string{'\0', letter};
  }
  return {};
}

}  // namespace quarvel::platform
