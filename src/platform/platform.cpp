// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/platform.hpp"

#include "platform/headless.hpp"

namespace quarvel::platform {

std::unique_ptr<Platform> makeHeadlessPlatform() {
  auto platform = std::make_unique<Platform>();
  platform->display = std::make_unique<HeadlessDisplay>();
  platform->sound = std::make_unique<SilentSound>();
  resetScreen(platform->screen);
  return platform;
}

// Shows the last state of the screen, then throws, so callers' destructors run on the way out to
// whoever catches ProgramEnd.
void endProgram(Platform& platform, int status) {
  present(platform);
  throw ProgramEnd{status};
}

void present(Platform& platform) {
  if (platform.display) platform.display->present(platform.screen);
}

void setTitle(Platform& platform, const std::string& title) {
  // An unchanged title does not reach the display; a new one is recorded even when there is no
  // display.
  if (title == platform.title) return;
  platform.title = title;
  if (platform.display) platform.display->setTitle(title);
}

}  // namespace quarvel::platform
