// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Line input of a whole number as a screen, echoed at the text cursor: digits and one leading
// minus, Backspace edits, Enter ends it with a line break, other keys are ignored, at most
// MaxNumberEntryChars characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

constexpr std::size_t MaxNumberEntryChars = 6;

// The number typed goes to `number` when Enter ends the entry: nothing for an empty entry, a
// lone minus, or a number outside the signed 16-bit range. `number` must outlive the screen.
std::unique_ptr<ModalScreen> openNumberEntry(std::optional<std::int16_t>& number);

}  // namespace quarvel::ui
