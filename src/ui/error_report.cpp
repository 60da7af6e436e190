// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/error_report.hpp"

#include <memory>

#include "platform/runtime_error.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

// The box drawn when the report is made, taken away on Yes; No ends the program with the box on
// the screen. Other events are passed over.
class ErrorBox final : public ModalScreen {
 public:
  ErrorBox(platform::Platform& platform, int number, std::string_view where)
      : cover_(platform::drawErrorBox(platform.screen, number, where)) {}

  void draw(platform::Platform&, ui::Session&) override {}

  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    const std::optional<bool> yes = platform::errorBoxAnswer(event);
    if (!yes) return stayOnScreen();
    if (!*yes) platform::endProgram(p);
    platform::removeErrorBox(p.screen, cover_);
    return closeScreen();
  }

 private:
  platform::ErrorBoxCover cover_;
};

}  // namespace

void reportError(platform::Platform& platform, int number, std::string_view where) {
  awaitScreen(std::make_unique<ErrorBox>(platform, number, where));
}

void reportError(platform::Platform& platform, const platform::FileError& error) {
  reportError(platform, error.number, error.where);
}

bool reportError(platform::Platform& platform, const std::optional<platform::FileError>& error) {
  if (error) reportError(platform, *error);
  return error.has_value();
}

bool reportErrors(platform::Platform& platform, std::span<const platform::FileError> errors) {
  // Goes in the order of the span; an empty span shows nothing and returns false.
  for (const platform::FileError& error : errors) reportError(platform, error);
  return !errors.empty();
}

}  // namespace quarvel::ui
