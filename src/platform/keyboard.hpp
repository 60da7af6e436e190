// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Keyboard polling. A key is an empty text (none waiting), one character, or an extended key:
// a zero character followed by "H" Up, "P" Down, "K" Left, "M" Right, "I" Page Up, "Q" Page Down,
// ";" F1, or a pointer key (platform/pointer.hpp), which carries its screen point after the letter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace quarvel::platform {

constexpr int PollPauseMs = 1;

namespace key {
constexpr char Backspace = 8;
constexpr char Tab = 9;
constexpr char Enter = 13;
constexpr char Esc = 27;
constexpr char CtrlG = 7;
// Undo and redo: the control characters of Ctrl+Z and Ctrl+Y.
constexpr char CtrlZ = 26;
constexpr char CtrlY = 25;
// The block tools' copy, cut and paste: the control characters of Ctrl+C, Ctrl+X and Ctrl+V.
constexpr char CtrlC = 3;
constexpr char CtrlX = 24;
constexpr char CtrlV = 22;
constexpr char Space = ' ';
// The extended keys' codes as constants, for tables of keys.
constexpr std::string_view UpCode("\0H", 2);
constexpr std::string_view DownCode("\0P", 2);
constexpr std::string_view LeftCode("\0K", 2);
constexpr std::string_view RightCode("\0M", 2);
constexpr std::string_view PageUpCode("\0I", 2);
constexpr std::string_view PageDownCode("\0Q", 2);
// F1, the key help of every screen.
constexpr std::string_view F1Code("\0;", 2);
constexpr std::string_view CloseWindowCode("\0W", 2);
inline const std::string Up{UpCode};
inline const std::string Down{DownCode};
inline const std::string Left{LeftCode};
inline const std::string Right{RightCode};
inline const std::string PageUp{PageUpCode};
inline const std::string PageDown{PageDownCode};
inline const std::string F1{F1Code};
// The window's close box: a key only while Display::closeIsKey is set, otherwise the program
// ends at once.
inline const std::string CloseWindow{CloseWindowCode};
}  // namespace key

// The key script of --keys in key-code form, or nothing when a brace name is unknown.
// Named keys: {UP} {DOWN} {LEFT} {RIGHT} {PGUP} {PGDN} {ENTER} {ESC} {TAB} {SPACE} {BKSP}
// {CTRLG} {CTRLZ} {CTRLY} {CTRLC} {CTRLX} {CTRLV} {LBRACE} {F1} {CLOSE} (the window's close
// button); pointer keys at a screen pixel {CLICK x,y} {RCLICK x,y} {WHEELUP x,y} {WHEELDN x,y},
// {DRAG x,y}, a drag from the point of the pointer key before it, and {SDRAG x,y}, the same with
// Shift held; every other character stands for itself.
std::optional<std::string> parseKeyScript(std::string_view script);

// Returns the next key or an empty text when none is waiting. A headless run whose script is
// used up ends here with KeysExhaustedStatus, since nothing else could ever answer.
std::string pollKey(Platform& platform);

// Polls, pausing PollPauseMs between polls, until a key arrives; returns it upper-cased.
std::string waitKey(Platform& platform);

// Waits until a key arrives or the seconds have passed; a key that came is taken.
void waitKeyOrSeconds(Platform& platform, int seconds);

void sleepMs(Platform& platform, int ms);

std::string upperKey(std::string key);

constexpr std::size_t MaxNumberEntryChars = 6;

// Line input of a whole number, echoed at the text cursor: digits and one leading minus,
// Backspace edits, Enter ends it with a line break, other keys are ignored, at most
// MaxNumberEntryChars characters. Nothing for an empty entry, a lone minus, or a number outside
// the signed 16-bit range.
std::optional<std::int16_t> readNumber(Platform& platform);

}  // namespace quarvel::platform
