// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/rom_dialogue.hpp"

#include <algorithm>
#include <array>
#include <cerrno>

#include "app/text.hpp"
#include "platform/keyboard.hpp"
#include "platform/runtime_error.hpp"
#include "platform/sound.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::app {
namespace {

// Settles which ROM is edited. chooseRomFile takes the name from the command line once, then from
// the prompt, until a file with some content opens or a new one is made by copying another ROM.
// Either way checkRomEdition runs before the map block is read, because the edition selects where
// that block lies. The name and edition are left in s.editor, the block in s.MapBlock.
constexpr std::size_t MaxTypedNameLength = 8;
constexpr std::string_view FieldUnderscores = "________.";

platform::Screen& screen(SharedState& s) { return s.platform.screen; }

void lineBreaks(SharedState& s, int count) {
  for (int i = 0; i < count; ++i) platform::newLine(screen(s));
}

void say(SharedState& s, std::string_view text) { platform::printText(screen(s), text); }

void sayLine(SharedState& s, std::string_view text) {
  say(s, text);
  lineBreaks(s, 1);
}

void readMapBlock(SharedState& s, platform::File& rom) {
  platform::readBlock(s.platform, rom, rom::layoutFor(s.editor.edition).mapBlock, s.MapBlock,
                      "chooseRomFile reading the map block");
}

// A name that cannot be opened at all: the reason, then the caller asks again.
void sayCannotOpen(SharedState& s, std::string_view name, int errnoValue) {
  lineBreaks(s, 3);
  say(s, "The file, ");
  say(s, name);
  say(s, " cannot be opened: ");
  sayLine(s, platform::errorDescription(platform::errorNumberFor(errnoValue, name)));
}

enum class SourceResult { Copied, Missing, Failed };

// One pass of the create-by-copy loop: copies a named existing ROM over `target`.
SourceResult copyFromSource(SharedState& s, const std::string& target) {
  std::string source = askFileName(s, "Enter EXISTING DW file:", RomExtension, DefaultRomName);
  int err = 0;
  auto file = platform::tryOpenFile(source, err);
  if (!file) {
    sayCannotOpen(s, source, err);
    return SourceResult::Failed;
  }
  // A length of zero is taken to mean that the file does not exist, and the empty file is deleted
  // so that the attempt leaves nothing behind.
  if (platform::fileLength(s.platform, *file, "chooseRomFile") == 0) {
    file->close();
    platform::deleteFile(s.platform, source, "chooseRomFile");
    lineBreaks(s, 3);
    sayLine(s, "That file doesn't exist.");
    return SourceResult::Missing;
  }
  checkRomEdition(s, *file);
  if (auto failure = platform::copyFileVerified(file->name(), target)) {
    lineBreaks(s, 3);
    say(s, "Could not copy ");
    say(s, source);
    say(s, " to ");
    say(s, target);
    say(s, ": ");
    sayLine(s, platform::errorDescription(*failure));
    return SourceResult::Failed;
  }
  s.editor.romName = target;
  readMapBlock(s, *file);
  return SourceResult::Copied;
}

}  // namespace

std::string romNameFromCommandLine(std::string_view commandLine) {
  std::string name = upperText(commandLine);
  // "hero" and "hero.nes" both become HERO.NES, but "hero.rom" becomes HERO.ROM.NES. The length
  // test comes first because size() - 4 would wrap around for a shorter name.
  if (name.size() < 4 || name.substr(name.size() - 4) != ".NES") name += ".NES";
  return name;
}

void chooseRomFile(SharedState& s) {
  for (;;) {
    if (s.editor.commandLine.empty()) {
      s.editor.romName = askFileName(s, "File Name:", RomExtension, DefaultRomName);
    } else {
      s.editor.romName = romNameFromCommandLine(s.editor.commandLine);
    }
    // Used for one try only, so that after a failure the next round asks instead of repeating the
    // same name.
    s.editor.commandLine.clear();

    int err = 0;
    auto rom = platform::tryOpenFile(s.editor.romName, err);
    if (!rom) {
      sayCannotOpen(s, s.editor.romName, err);
      continue;
    }
    if (platform::fileLength(s.platform, *rom, "chooseRomFile") != 0) {
      checkRomEdition(s, *rom);
      readMapBlock(s, *rom);
      return;
    }

    rom->close();
    lineBreaks(s, 3);
    say(s, "The file, ");
    say(s, s.editor.romName);
    sayLine(s, " was not found.  Do you want to create it?");
    bool create = askYesNo(s) == 1;
    // Deleted whatever the answer: after No nothing stays behind, and after Yes the name is free
    // for the copy.
    platform::deleteFile(s.platform, s.editor.romName, "chooseRomFile");
    if (!create) continue;
    const std::string target = s.editor.romName;
    // A missing or failed source is asked for again without limit; the ways out are a finished
    // copy or ending the program from one of the questions.
    while (copyFromSource(s, target) != SourceResult::Copied) {
    }
    return;
  }
}

std::string askFileName(SharedState& s, std::string_view prompt, std::string_view extension,
                        std::string_view defaultName) {
  platform::Screen& scr = screen(s);
  const int promptLength = static_cast<int>(prompt.size());
  platform::locate(scr, scr.cursorRow, 1);
  say(s, std::string(prompt.size() + 16, ' '));
  lineBreaks(s, 1);
  say(s, "     (\"");
  say(s, defaultName);
  say(s, "\" if no file specified)");
  // Taken after the line break, so it is the prompt's row even if the break scrolled the screen.
  const int row = scr.cursorRow - 1;
  platform::printAt(scr, row, 1, prompt);
  say(s, FieldUnderscores);
  say(s, extension);
  // Columns count from 1: "File Name:" has 10 characters, so typing starts at column 11, on the
  // first underscore.
  platform::locate(scr, row, promptLength + 1);
  scr.cursorVisible = true;

  std::string name;
  for (;;) {
    std::string k = platform::pollKey(s.platform);
    if (k.empty()) {
      platform::sleepMs(s.platform, platform::PollPauseMs);
      continue;
    }
    // Unsigned, so that bytes from 128 up pass the comparison with a space below instead of being
    // negative.
    const unsigned char code = static_cast<unsigned char>(k[0]);
    if (code == platform::key::Enter) break;
    if (code == platform::key::Esc) {
      platform::locate(scr, scr.cursorRow, promptLength + 15);
      scr.cursorVisible = false;
      sayLine(s, "Abort program?");
      if (askYesNo(s) == 1) {
        lineBreaks(s, 1);
        platform::endProgram(s.platform);
      }
      // After No the typed name is kept and the cursor returns just behind it: with 3 characters
      // after "File Name:", to column 14.
      platform::locate(scr, row, promptLength + static_cast<int>(name.size()) + 1);
      scr.cursorVisible = true;
    } else if (code == platform::key::CtrlG) {
      platform::beep(s.platform);
    } else if (code == platform::key::Backspace) {
      if (!name.empty()) {
        name.pop_back();
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
        say(s, "_");
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
      }
    } else if (code > ' ' && name.size() < MaxTypedNameLength) {
      say(s, k.substr(0, 1));
      name += k[0];
    }
  }
  scr.cursorVisible = false;
  // HERO.X becomes HERO plus the given extension. A name that starts with a dot becomes empty and
  // gives the default, which is returned as it stands.
  name = name.substr(0, name.find('.'));
  if (name.empty()) return std::string(defaultName);
  return name + "." + std::string(extension);
}

// Waits without limit for Y or N and ignores other keys. The pause before each poll keeps the loop
// from spinning.
int askYesNo(SharedState& s) {
  for (;;) {
    platform::sleepMs(s.platform, platform::PollPauseMs);
    std::string k = platform::upperKey(platform::pollKey(s.platform));
    if (k == "Y") return 1;
    if (k == "N") return 0;
  }
}

void checkRomEdition(SharedState& s, platform::File& rom) {
  std::array<std::uint8_t, rom::SignatureBytes> bytes{};
  platform::readBlock(s.platform, rom, rom::SignatureOffset, bytes, "checkRomEdition");
  // Also stays in force for a ROM that matches neither signature when the user chooses to
  // continue.
  s.editor.edition = RomEdition::DragonWarrior;
  if (bytes == rom::EditionSignature[0]) return;
  if (bytes == rom::EditionSignature[1]) {
    s.editor.edition = RomEdition::DragonQuest;
    return;
  }
  platform::beep(s.platform);
  lineBreaks(s, 3);
  sayLine(s, "First 15 bytes of ROM are:");
  platform::Screen& scr = screen(s);
  const int row = scr.cursorRow;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Three columns for each byte, on one row: byte 0 at column 3, byte 4 at column 15.
    platform::printAt(scr, row, 3 * static_cast<int>(i + 1), hexText(bytes[i]));
  }
  lineBreaks(s, 2);
  sayLine(s, "The bytes should be:");
  sayLine(s, "  0  0  7E AA BD BA 47 99 DA B6 A2 A7 62 AA 3D  for Dragon Warrior and");
  sayLine(s, "  A  0  3C 0  B4 0  30 2  DC 5  48 26 2  0  14  for Dragon Quest.");
  sayLine(s, "The loaded ROM might not be Dragon Warrior/Quest.  Continue?");
  if (askYesNo(s) == 0) platform::endProgram(s.platform);
}

}  // namespace quarvel::app
