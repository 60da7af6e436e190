// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Choosing and checking the ROM file, on the text screen or over the picture, as screens.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_io.hpp"
#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

constexpr std::string_view DefaultRomName = "DragonW1.NES";
constexpr std::string_view RomExtension = "NES";

// The ROM dialogue as a screen: takes the name on the command line (editor.commandLine) or asks
// for one, until a usable ROM opens, and offers to create a missing one as a copy of an existing
// ROM. It closes with romName, edition, prg and MapBlock set and commandLine empty, or ends the
// program; a ROM of neither edition is shown and asked about ("Continue?").
std::unique_ptr<ModalScreen> openRomDialogue();

// The file-name field as a screen, drawn at the text position as it opens: at most 8 typed
// characters of printable ASCII, echoed, kept in `name` (which must outlive the screen) as typed;
// Enter closes it, an empty entry giving the default name. The extension is shown after the
// field. ESC asks "Abort program?": Y ends the program, N goes back to the field.
std::unique_ptr<ModalScreen> openFileNameField(platform::Platform& p, ui::Session& s,
                                               std::string_view prompt, std::string_view extension,
                                               std::string_view defaultName, std::string& name);

// Waits for Y or N (either case) as a screen over another: whether the answer was Y goes to
// `yes`, which must outlive the screen. Nothing is echoed.
std::unique_ptr<ModalScreen> openYesNo(bool& yes);

// The ROM name formed from a typed or command-line name: its last part is upper-cased and gets
// ".NES" unless it ends so; the folders before it are kept as typed. A name that ends in "/"
// names the default file in that folder.
std::string romFileName(std::string_view text);

// The name the dialogue opens for a typed or command-line name: a file with exactly the typed
// name (".NES" added when the name has no such ending) wins; otherwise romFileName, which opening
// then matches to a file whose name differs only in letter case.
std::string romPathFor(std::string_view text);

}  // namespace quarvel::ui
