// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/rom_dialogue.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/keyboard.hpp"
#include "platform/runtime_error.hpp"
#include "platform/sound.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/error_report.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

constexpr std::size_t MaxTypedNameLength = 8;
// Names are typed in printable ASCII only: a byte of a longer character would cut it in two.
constexpr unsigned char LastPrintable = 0x7F;
constexpr std::string_view FieldUnderscores = "________.";

// Printable ASCII without the blank.
bool isTypable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code > ' ' && code < LastPrintable;
}

void lineBreaks(platform::Platform& p, int count) {
  for (int i = 0; i < count; ++i) platform::newLine(p.screen);
}

void say(platform::Platform& p, std::string_view text) {
  platform::printText(p.screen, text);
}

void sayLine(platform::Platform& p, std::string_view text) {
  say(p, text);
  lineBreaks(p, 1);
}

void readMapBlock(platform::Platform& p, ui::Session& s, platform::File& rom) {
  reportError(p, platform::readBlock(s.files, rom, rom::layoutFor(s.edition).mapBlock, s.MapBlock,
                                     "chooseRomFile reading the map block")
                     .error);
  s.MapBlockOnDisk = s.MapBlock;
}

// A name that cannot be opened at all: the reason, then the caller asks again.
void sayCannotOpen(platform::Platform& p, std::string_view name, int errnoValue) {
  lineBreaks(p, 3);
  say(p, "The file, ");
  say(p, name);
  say(p, " cannot be opened: ");
  sayLine(p, platform::errorDescription(platform::errorNumberFor(errnoValue, name)));
}

// Why an existing file cannot serve as a ROM, or empty when it can.
std::string unusableReason(const platform::FileCheck& check) {
  switch (check.kind) {
    case platform::FileKind::Empty:
      return "it is empty.";
    case platform::FileKind::NotRegular:
      return "it is not a regular file.";
    default:
      if (check.size > platform::MaxRomFileBytes) {
        return "it is larger than " + std::to_string(platform::MaxRomFileBytes >> 20) + " MiB.";
      }
      return "";
  }
}

// Reports a file that exists but cannot be used; nothing is changed on disk.
void sayUnusable(platform::Platform& p, std::string_view name, std::string_view reason) {
  lineBreaks(p, 3);
  say(p, "The file, ");
  say(p, name);
  say(p, " cannot be used: ");
  sayLine(p, reason);
}

// An existing, non-empty regular file opened for reading, or nothing after its reason was shown.
// `missing` is set when no file has the name.
std::optional<platform::File> openUsable(platform::Platform& p, const std::string& name,
                                         bool& missing) {
  const platform::FileCheck check = platform::checkFile(name);
  missing = check.kind == platform::FileKind::Missing;
  if (missing) return std::nullopt;
  if (check.kind == platform::FileKind::Unreachable) {
    sayCannotOpen(p, name, check.errnoValue);
    return std::nullopt;
  }
  if (const std::string reason = unusableReason(check); !reason.empty()) {
    sayUnusable(p, name, reason);
    return std::nullopt;
  }
  int err = 0;
  auto file = platform::tryOpenFile(check.name, err);
  if (!file) sayCannotOpen(p, name, err);
  return file;
}

// Asks for an existing ROM until one is copied over `target`.
void copyFromSource(platform::Platform& p, ui::Session& s, const std::string& target) {
  for (;;) {
    std::string source =
        romFileName(askFileName(p, s, "Enter EXISTING DW file:", RomExtension, DefaultRomName));
    bool missing = false;
    auto file = openUsable(p, source, missing);
    if (missing) {
      lineBreaks(p, 3);
      sayLine(p, "That file doesn't exist.");
    }
    if (!file) continue;
    checkRomEdition(p, s, *file);
    if (auto failure = platform::copyFileVerified(file->name(), target)) {
      lineBreaks(p, 3);
      say(p, "Could not copy ");
      say(p, source);
      say(p, " to ");
      say(p, target);
      say(p, ": ");
      sayLine(p, platform::errorDescription(*failure));
      continue;
    }
    s.romName = target;
    readMapBlock(p, s, *file);
    return;
  }
}

// The ROM name formed from `text`, its last part upper-cased or kept as typed.
std::string formRomName(std::string_view text, bool upperCase) {
  const std::size_t slash = text.rfind('/');
  const std::size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string base(text.substr(baseStart));
  std::string name(text.substr(0, baseStart));
  if (base.empty() || base == "." || base == "..") {
    name = text;
    if (!name.ends_with('/')) name += '/';
    name += DefaultRomName;
    return name;
  }
  std::string ending(1, '.');
  ending += RomExtension;
  if (!rom::upperText(base).ends_with(ending)) base += ending;
  name += upperCase ? rom::upperText(base) : base;
  return name;
}

// Y or N in either case answers; every other event is passed over. Nothing is drawn.
class YesNoScreen final : public ModalScreen {
 public:
  explicit YesNoScreen(bool& yes) : yes_(yes) { yes_ = false; }
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    if (!platform::isCharacter(event, 'Y') && !platform::isCharacter(event, 'N')) {
      return stayOnScreen();
    }
    yes_ = platform::isCharacter(event, 'Y');
    return closeScreen();
  }

 private:
  bool& yes_;
};

}  // namespace

std::string romFileName(std::string_view text) {
  return formRomName(text, true);
}

std::string romPathFor(std::string_view text) {
  const std::string asTyped = formRomName(text, false);
  struct stat st {};
  if (::lstat(asTyped.c_str(), &st) == 0) return asTyped;
  return romFileName(text);
}

void chooseRomFile(platform::Platform& p, ui::Session& s) {
  for (;;) {
    if (s.editor.commandLine.empty()) {
      s.romName = romPathFor(askFileName(p, s, "File Name:", RomExtension, DefaultRomName));
    } else {
      s.romName = romPathFor(s.editor.commandLine);
    }
    s.editor.commandLine.clear();

    bool missing = false;
    auto rom = openUsable(p, s.romName, missing);
    if (rom) {
      s.romName = rom->name();
      checkRomEdition(p, s, *rom);
      readMapBlock(p, s, *rom);
      return;
    }
    if (!missing) continue;

    lineBreaks(p, 3);
    say(p, "The file, ");
    say(p, s.romName);
    sayLine(p, " was not found.  Do you want to create it?");
    if (askYesNo(p, s) != 1) continue;
    copyFromSource(p, s, s.romName);
    return;
  }
}

std::string askFileName(platform::Platform& p, ui::Session& s, std::string_view prompt,
                        std::string_view extension, std::string_view defaultName) {
  platform::Screen& scr = p.screen;
  const int promptLength = static_cast<int>(prompt.size());
  platform::locate(scr, scr.cursorRow, 1);
  say(p, std::string(prompt.size() + 16, ' '));
  lineBreaks(p, 1);
  say(p, "     (\"");
  say(p, defaultName);
  say(p, "\" if no file specified)");
  const int row = scr.cursorRow - 1;
  platform::printAt(scr, row, 1, prompt);
  say(p, FieldUnderscores);
  say(p, extension);
  platform::locate(scr, row, promptLength + 1);
  scr.cursorVisible = true;

  std::string name;
  for (;;) {
    const platform::Event event = platform::waitEvent(p);
    if (event.key == platform::Key::Enter) break;
    if (event.key == platform::Key::Esc) {
      platform::locate(scr, scr.cursorRow, promptLength + 15);
      scr.cursorVisible = false;
      sayLine(p, "Abort program?");
      if (askYesNo(p, s) == 1) {
        lineBreaks(p, 1);
        platform::endProgram(p);
      }
      platform::locate(scr, row, promptLength + static_cast<int>(name.size()) + 1);
      scr.cursorVisible = true;
    } else if (platform::isCtrlLetter(event, 'G')) {
      platform::beep(p);
    } else if (event.key == platform::Key::Backspace) {
      if (!name.empty()) {
        name.pop_back();
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
        say(p, "_");
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
      }
    } else if (event.key == platform::Key::Character && !event.modifiers.ctrl &&
               isTypable(event.character) && name.size() < MaxTypedNameLength) {
      say(p, std::string(1, event.character));
      name += event.character;
    }
  }
  scr.cursorVisible = false;
  if (name.empty()) return std::string(defaultName);
  return name;
}

int askYesNo(platform::Platform& p, ui::Session& s) {
  bool yes = false;
  YesNoScreen question(yes);
  runScreens(p, s, question);
  return yes ? 1 : 0;
}

std::unique_ptr<ModalScreen> openYesNo(bool& yes) {
  return std::make_unique<YesNoScreen>(yes);
}

void checkRomEdition(platform::Platform& p, ui::Session& s, platform::File& rom) {
  std::array<std::uint8_t, rom::InesHeaderBytes> header{};
  const platform::FileResult<std::size_t> headerRead =
      platform::readBlock(s.files, rom, 0, header, "checkRomEdition reading the header");
  reportError(p, headerRead.error);
  s.prg = rom::prgRangeOf(std::span<const std::uint8_t>(header).first(headerRead.value));
  std::array<std::uint8_t, rom::SignatureBytes> bytes{};
  reportError(
      p, platform::readBlock(s.files, rom, rom::SignatureOffset, bytes, "checkRomEdition").error);
  s.edition = rom::RomEdition::DragonWarrior;
  if (bytes == rom::EditionSignature[0]) return;
  if (bytes == rom::EditionSignature[1]) {
    s.edition = rom::RomEdition::DragonQuest;
    return;
  }
  platform::beep(p);
  lineBreaks(p, 3);
  sayLine(p, "First 15 bytes of ROM are:");
  platform::Screen& scr = p.screen;
  const int row = scr.cursorRow;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    platform::printAt(scr, row, 3 * static_cast<int>(i + 1), rom::hexText(bytes[i]));
  }
  lineBreaks(p, 2);
  sayLine(p, "The bytes should be:");
  sayLine(p, "  0  0  7E AA BD BA 47 99 DA B6 A2 A7 62 AA 3D  for Dragon Warrior and");
  sayLine(p, "  A  0  3C 0  B4 0  30 2  DC 5  48 26 2  0  14  for Dragon Quest.");
  sayLine(p, "The loaded ROM might not be Dragon Warrior/Quest.  Continue?");
  if (askYesNo(p, s) == 0) platform::endProgram(p);
}

}  // namespace quarvel::ui
