// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/rom_dialogue.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "platform/files/error_numbers.hpp"
#include "platform/sound.hpp"
#include "rom/rom_layout.hpp"
#include "rom/text.hpp"
#include "ui/error_report.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

// Settles which ROM file the session works on. A name from the command line or the typed field is
// formed into a path, checked and opened; the signature then fixes the edition, and the edition
// tells where the map block lies. A failed attempt prints its reason and goes round again, while a
// missing file can be created as a copy of an existing ROM. The questions block in their own event
// loops, so the code reads from top to bottom.
constexpr std::size_t MaxTypedNameLength = 8;
// Names are typed in printable ASCII only: a byte of a longer character would cut it in two.
constexpr unsigned char LastPrintable = 0x7F;
// One underscore for each of the eight characters allowed, then the dot before the extension.
constexpr std::string_view FieldUnderscores = "________.";

// Printable ASCII without the blank.
bool isTypable(char c) {
  // A plain char may be signed; as unsigned, bytes from 0x80 up compare above the limit instead of
  // below the blank.
  const auto code = static_cast<unsigned char>(c);
  return code > ' ' && code < LastPrintable;
}

platform::Screen& screen(platform::Platform& p, ui::Session&) {
  return p.screen;
}

void lineBreaks(platform::Platform& p, ui::Session& s, int count) {
  for (int i = 0; i < count; ++i) platform::newLine(screen(p, s));
}

void say(platform::Platform& p, ui::Session& s, std::string_view text) {
  platform::printText(screen(p, s), text);
}

void sayLine(platform::Platform& p, ui::Session& s, std::string_view text) {
  say(p, s, text);
  lineBreaks(p, s, 1);
}

void readMapBlock(platform::Platform& p, ui::Session& s, platform::File& rom) {
  reportError(p, platform::readBlock(s.files, rom, rom::layoutFor(s.edition).mapBlock, s.MapBlock,
                                     "chooseRomFile reading the map block")
                     .error);
  s.MapBlockOnDisk = s.MapBlock;
}

// A name that cannot be opened at all: the reason, then the caller asks again.
void sayCannotOpen(platform::Platform& p, ui::Session& s, std::string_view name, int errnoValue) {
  lineBreaks(p, s, 3);
  say(p, s, "The file, ");
  say(p, s, name);
  say(p, s, " cannot be opened: ");
  sayLine(p, s, platform::errorDescription(platform::errorNumberFor(errnoValue, name)));
}

// Why an existing file cannot serve as a ROM, or empty when it can.
std::string unusableReason(const platform::FileCheck& check) {
  switch (check.kind) {
    case platform::FileKind::Empty:
      return "it is empty.";
    case platform::FileKind::NotRegular:
      return "it is not a regular file.";
    default:
      // The shift by 20 turns bytes into MiB for the message.
      if (check.size > platform::MaxRomFileBytes) {
        return "it is larger than " + std::to_string(platform::MaxRomFileBytes >> 20) + " MiB.";
      }
      return "";
  }
}

// Reports a file that exists but cannot be used; nothing is changed on disk.
void sayUnusable(platform::Platform& p, ui::Session& s, std::string_view name,
                 std::string_view reason) {
  lineBreaks(p, s, 3);
  say(p, s, "The file, ");
  say(p, s, name);
  say(p, s, " cannot be used: ");
  sayLine(p, s, reason);
}

// An existing, non-empty regular file opened for reading, or nothing after its reason was shown.
// `missing` is set when no file has the name.
std::optional<platform::File> openUsable(platform::Platform& p, ui::Session& s,
                                         const std::string& name, bool& missing) {
  const platform::FileCheck check = platform::checkFile(name);
  missing = check.kind == platform::FileKind::Missing;
  if (missing) return std::nullopt;
  if (check.kind == platform::FileKind::Unreachable) {
    sayCannotOpen(p, s, name, check.errnoValue);
    return std::nullopt;
  }
  if (const std::string reason = unusableReason(check); !reason.empty()) {
    sayUnusable(p, s, name, reason);
    return std::nullopt;
  }
  int err = 0;
  auto file = platform::tryOpenFile(check.name, err);
  if (!file) sayCannotOpen(p, s, name, err);
  return file;
}

// The ROM name formed from `text`, its last part upper-cased or kept as typed.
std::string formRomName(std::string_view text, bool upperCase) {
  const std::size_t slash = text.rfind('/');
  const std::size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string base(text.substr(baseStart));
  std::string name(text.substr(0, baseStart));
  // With no file name in the last part, the whole text is taken as a folder: "roms/" gives
  // "roms/DragonW1.NES" and ".." gives "../DragonW1.NES".
  if (base.empty() || base == "." || base == "..") {
    name = text;
    if (!name.ends_with('/')) name += '/';
    name += DefaultRomName;
    return name;
  }
  std::string ending(1, '.');
  ending += RomExtension;
  // Compared in upper case, so "game.nes" does not get a second ending, while "game" becomes
  // "game.NES" before any upper-casing.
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

// The file-name field, drawn when it opens; Enter closes it with the name in `name`. ESC asks
// "Abort program?": Y ends the program, N goes back to the field.
class FileNameField final : public ModalScreen {
 public:
  FileNameField(platform::Platform& p, ui::Session& s, std::string_view prompt,
                std::string_view extension, std::string_view defaultName, std::string& name)
      : promptLength_(static_cast<int>(prompt.size())), defaultName_(defaultName), name_(name) {
    name_.clear();
    platform::Screen& scr = screen(p, s);
    platform::locate(scr, scr.cursorRow, 1);
    say(p, s, std::string(prompt.size() + 16, ' '));
    lineBreaks(p, s, 1);
    say(p, s, "     (\"");
    say(p, s, defaultName);
    say(p, s, "\" if no file specified)");
    row_ = scr.cursorRow - 1;
    platform::printAt(scr, row_, 1, prompt);
    say(p, s, FieldUnderscores);
    say(p, s, extension);
    platform::locate(scr, row_, promptLength_ + 1);
    scr.cursorVisible = true;
  }

  void draw(platform::Platform&, ui::Session&) override {}

  ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& event) override {
    platform::Screen& scr = screen(p, s);
    if (event.key == platform::Key::Enter) {
      scr.cursorVisible = false;
      if (name_.empty()) name_ = defaultName_;
      return closeScreen();
    }
    if (event.key == platform::Key::Esc) {
      platform::locate(scr, scr.cursorRow, promptLength_ + 15);
      scr.cursorVisible = false;
      sayLine(p, s, "Abort program?");
      return openOver(openYesNo(abort_));
    }
    if (platform::isCtrlLetter(event, 'G')) {
      platform::beep(p);
    } else if (event.key == platform::Key::Backspace) {
      if (!name_.empty()) {
        name_.pop_back();
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
        say(p, s, "_");
        platform::locate(scr, scr.cursorRow, scr.cursorColumn - 1);
      }
    } else if (event.key == platform::Key::Character && !event.modifiers.ctrl &&
               isTypable(event.character) && name_.size() < MaxTypedNameLength) {
      say(p, s, std::string(1, event.character));
      name_ += event.character;
    }
    return stayOnScreen();
  }

  ScreenStep onReturn(platform::Platform& p, ui::Session& s, ModalScreen&) override {
    if (abort_) {
      lineBreaks(p, s, 1);
      platform::endProgram(p);
    }
    platform::Screen& scr = screen(p, s);
    platform::locate(scr, row_, promptLength_ + static_cast<int>(name_.size()) + 1);
    scr.cursorVisible = true;
    return stayOnScreen();
  }

 private:
  int promptLength_;
  std::string defaultName_;
  std::string& name_;
  int row_ = 0;
  bool abort_ = false;
};

// Reads the iNES header and the signature of the open ROM and sets prg and edition; false when
// the signature is neither edition's, which is then shown with the ones expected.
bool readRomEdition(platform::Platform& p, ui::Session& s, platform::File& rom) {
  std::array<std::uint8_t, rom::InesHeaderBytes> header{};
  const platform::FileResult<std::size_t> headerRead =
      platform::readBlock(s.files, rom, 0, header, "checkRomEdition reading the header");
  reportError(p, headerRead.error);
  s.prg = rom::prgRangeOf(std::span<const std::uint8_t>(header).first(headerRead.value));
  std::array<std::uint8_t, rom::SignatureBytes> bytes{};
  reportError(
      p, platform::readBlock(s.files, rom, rom::SignatureOffset, bytes, "checkRomEdition").error);
  s.edition = rom::RomEdition::DragonWarrior;
  if (bytes == rom::EditionSignature[0]) return true;
  if (bytes == rom::EditionSignature[1]) {
    s.edition = rom::RomEdition::DragonQuest;
    return true;
  }
  platform::beep(p);
  lineBreaks(p, s, 3);
  sayLine(p, s, "First 15 bytes of ROM are:");
  platform::Screen& scr = screen(p, s);
  const int row = scr.cursorRow;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    platform::printAt(scr, row, 3 * static_cast<int>(i + 1), rom::hexText(bytes[i]));
  }
  lineBreaks(p, s, 2);
  sayLine(p, s, "The bytes should be:");
  sayLine(p, s, "  0  0  7E AA BD BA 47 99 DA B6 A2 A7 62 AA 3D  for Dragon Warrior and");
  sayLine(p, s, "  A  0  3C 0  B4 0  30 2  DC 5  48 26 2  0  14  for Dragon Quest.");
  sayLine(p, s, "The loaded ROM might not be Dragon Warrior/Quest.  Continue?");
  return false;
}

// The whole dialogue: a name from the command line or the field, until a usable ROM opens; a
// missing one may be created as a copy of an existing ROM, asked for until one is copied. Each
// question is a screen over the dialogue, which goes on when it closes.
class RomDialogue final : public ModalScreen {
 public:
  ScreenStep start(platform::Platform& p, ui::Session& s) override { return askForName(p, s); }
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event&) override {
    return stayOnScreen();
  }

  ScreenStep onReturn(platform::Platform& p, ui::Session& s, ModalScreen&) override {
    switch (std::exchange(asked_, Question::None)) {
      case Question::Name:
        return openRom(p, s, romPathFor(typed_));
      case Question::Create:
        if (!yes_) return askForName(p, s);
        target_ = s.romName;
        return askForSource(p, s);
      case Question::Source:
        return openSource(p, s);
      case Question::Edition:
        if (!yes_) platform::endProgram(p);
        return editionChecked(p, s);
      case Question::None:
        break;
    }
    return stayOnScreen();
  }

 private:
  enum class Question { None, Name, Create, Source, Edition };

  ScreenStep ask(Question question, std::unique_ptr<ModalScreen> screen) {
    asked_ = question;
    return openOver(std::move(screen));
  }

  ScreenStep askForName(platform::Platform& p, ui::Session& s) {
    if (s.editor.commandLine.empty()) {
      return ask(Question::Name, std::make_unique<FileNameField>(p, s, "File Name:", RomExtension,
                                                                 DefaultRomName, typed_));
    }
    return openRom(p, s, romPathFor(s.editor.commandLine));
  }

  ScreenStep openRom(platform::Platform& p, ui::Session& s, std::string name) {
    s.romName = std::move(name);
    s.editor.commandLine.clear();
    bool missing = false;
    file_ = openUsable(p, s, s.romName, missing);
    if (file_) {
      s.romName = file_->name();
      copying_ = false;
      return checkEdition(p, s);
    }
    if (!missing) return askForName(p, s);
    lineBreaks(p, s, 3);
    say(p, s, "The file, ");
    say(p, s, s.romName);
    sayLine(p, s, " was not found.  Do you want to create it?");
    return ask(Question::Create, openYesNo(yes_));
  }

  // Asks for an existing ROM until one is copied over the missing one.
  ScreenStep askForSource(platform::Platform& p, ui::Session& s) {
    return ask(Question::Source,
               std::make_unique<FileNameField>(p, s, "Enter EXISTING DW file:", RomExtension,
                                               DefaultRomName, typed_));
  }

  ScreenStep openSource(platform::Platform& p, ui::Session& s) {
    source_ = romFileName(typed_);
    bool missing = false;
    file_ = openUsable(p, s, source_, missing);
    if (missing) {
      lineBreaks(p, s, 3);
      sayLine(p, s, "That file doesn't exist.");
    }
    if (!file_) return askForSource(p, s);
    copying_ = true;
    return checkEdition(p, s);
  }

  ScreenStep checkEdition(platform::Platform& p, ui::Session& s) {
    if (!readRomEdition(p, s, *file_)) return ask(Question::Edition, openYesNo(yes_));
    return editionChecked(p, s);
  }

  ScreenStep editionChecked(platform::Platform& p, ui::Session& s) {
    if (copying_) {
      if (auto failure = platform::copyFileVerified(file_->name(), target_)) {
        lineBreaks(p, s, 3);
        say(p, s, "Could not copy ");
        say(p, s, source_);
        say(p, s, " to ");
        say(p, s, target_);
        say(p, s, ": ");
        sayLine(p, s, platform::errorDescription(*failure));
        return askForSource(p, s);
      }
      s.romName = target_;
    }
    readMapBlock(p, s, *file_);
    return closeScreen();
  }

  Question asked_ = Question::None;
  std::string typed_;
  bool yes_ = false;
  std::optional<platform::File> file_;
  // Creating a missing ROM: the name it gets and the ROM it is copied from.
  bool copying_ = false;
  std::string target_;
  std::string source_;
};

}  // namespace

std::string romFileName(std::string_view text) {
  return formRomName(text, true);
}

std::string romPathFor(std::string_view text) {
  const std::string asTyped = formRomName(text, false);
  struct stat st {};
  // lstat looks at the name itself without following a link, so a symbolic link counts as present
  // even if its target is gone.
  if (::lstat(asTyped.c_str(), &st) == 0) return asTyped;
  return romFileName(text);
}

std::unique_ptr<ModalScreen> openRomDialogue() {
  return std::make_unique<RomDialogue>();
}

std::unique_ptr<ModalScreen> openFileNameField(platform::Platform& p, ui::Session& s,
                                               std::string_view prompt, std::string_view extension,
                                               std::string_view defaultName, std::string& name) {
  return std::make_unique<FileNameField>(p, s, prompt, extension, defaultName, name);
}

std::unique_ptr<ModalScreen> openYesNo(bool& yes) {
  return std::make_unique<YesNoScreen>(yes);
}

}  // namespace quarvel::ui
