// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Choosing and checking the ROM file, on the text screen or over the picture.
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

// Leaves romName, edition and MapBlock set and commandLine empty, or ends the program.
void chooseRomFile(platform::Platform& p, ui::Session& s);

// The file-name field: at most 8 typed characters of printable ASCII, returned as typed; an
// empty entry gives the default name. The extension is shown after the field.
std::string askFileName(platform::Platform& p, ui::Session& s, std::string_view prompt,
                        std::string_view extension, std::string_view defaultName);

// Waits for Y or N (either case); 1 for yes, 0 for no. Nothing is echoed.
int askYesNo(platform::Platform& p, ui::Session& s);
// The same question as a screen over another: whether the answer was Y goes to `yes`, which must
// outlive the screen.
std::unique_ptr<ModalScreen> openYesNo(bool& yes);

// Reads the iNES header and the signature of the open ROM and sets prg and edition; reports a
// mismatch and may end the program.
void checkRomEdition(platform::Platform& p, ui::Session& s, platform::File& rom);

// The ROM name formed from a typed or command-line name: its last part is upper-cased and gets
// ".NES" unless it ends so; the folders before it are kept as typed. A name that ends in "/"
// names the default file in that folder.
std::string romFileName(std::string_view text);

// The name the dialogue opens for a typed or command-line name: a file with exactly the typed
// name (".NES" added when the name has no such ending) wins; otherwise romFileName, which opening
// then matches to a file whose name differs only in letter case.
std::string romPathFor(std::string_view text);

}  // namespace quarvel::ui
