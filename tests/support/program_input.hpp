// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Whole-program runs made from generated input, shared by the fuzzer, the soak tool and the
// tests: the key alphabet, the byte format that describes a workspace and a key sequence, the
// ROM regions a write may touch, and a headless run in the current directory.
//
// Input format (every field is optional: input that ends early leaves the rest empty):
//
//   offset  size  meaning
//   0       1     ROM file (value % 4): 0 the sample Dragon Warrior ROM with patches, 1 the
//                 sample Dragon Quest ROM with patches, 2 the section's bytes as they are,
//                 3 no ROM file
//   1       1     offset.dw (value % 4): 0 the sample's with patches, 1 as they are, 2 no file,
//                 3 an empty file
//   2       1     dw1tiles.dw (value % 4): as offset.dw
//   3       1     command line (value % 4): 0 "SAMPLE", 1 none (the dialogue asks), 2
//                 "sample.nes", 3 "OTHER" (no such ROM: the create dialogue); bit 2 (value & 4)
//                 also writes the ROM as DRAGONW1.NES, the name the dialogue offers
//   4       ...   three sections, for the ROM, offset.dw and dw1tiles.dw: a 2-byte little-endian
//                 length n and n bytes, either the file itself or patches over the sample file:
//                 each patch a 3-byte little-endian offset (modulo the file's length), a count c
//                 and c bytes written there (cut at the file's end)
//   rest          keys: each byte is KeyAlphabet[byte % KeyAlphabet.size()]
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "support/sample_files.hpp"
#include "ui/session.hpp"

namespace quarvel::testing {

// Every key some screen knows and a few none knows: letters (two in lower case, which the
// file-name field keeps), digits, the symbols the editors use, Enter, Esc, Tab, Space, Backspace,
// Ctrl+G, Ctrl+Z, Ctrl+Y, the arrows and pages, a key no screen knows (Home) and a character above
// 127. The order is part of the input format: the fuzz corpus picks keys by their place here.
constexpr std::array<platform::Event, 60> KeyAlphabet = [] {
  using platform::characterEvent;
  using platform::Key;
  using platform::keyEvent;
  constexpr std::string_view Characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZyn0123456789+-=[].";
  std::array<platform::Event, 60> keys{};
  std::size_t at = 0;
  for (const char c : Characters) keys[at++] = characterEvent(c);
  for (const platform::Event& e :
       {keyEvent(Key::Enter), keyEvent(Key::Esc), keyEvent(Key::Tab), characterEvent(' '),
        keyEvent(Key::Backspace), platform::ctrlEvent('G'), platform::ctrlEvent('Z'),
        platform::ctrlEvent('Y'), keyEvent(Key::Up), keyEvent(Key::Down), keyEvent(Key::Left),
        keyEvent(Key::Right), keyEvent(Key::PageUp), keyEvent(Key::PageDown), keyEvent(Key::Home),
        characterEvent('\xE9')}) {
    keys[at++] = e;
  }
  return keys;
}();

// Keys per fuzz input: enough to walk into every editor and back; more only slows each run.
constexpr std::size_t FuzzMaxKeys = 400;

constexpr std::string_view SampleRomName = "SAMPLE.NES";
constexpr std::string_view DialogueRomName = "DRAGONW1.NES";

// A workspace and the keys typed into it; an absent file is nullopt.
struct ProgramInput {
  std::optional<std::vector<std::uint8_t>> rom;
  bool romAlsoAsDialogueDefault = false;
  std::optional<std::vector<std::uint8_t>> rowLengths;
  std::optional<std::vector<std::uint8_t>> tiles;
  std::string commandLine;
  std::vector<platform::Event> keys;
};

// Decodes the input format above, taking at most `maxKeys` keys.
ProgramInput decodeProgramInput(std::span<const std::uint8_t> data, std::size_t maxKeys);

// Empties `dir` (a scratch folder of the caller's), then writes the input's files there.
void layOutWorkspace(const std::filesystem::path& dir, const ProgramInput& input);

struct ProgramRun {
  int status;            // of the ProgramEnd the run ended with
  std::size_t keysLeft;  // events not taken when it ended
  int nestedWaits;       // waits for an event made by screens' code rather than by the loop
};

// Runs the program headless in the current directory with the keys, calling `prepare` first
// (to set hooks).
ProgramRun runProgram(const std::string& commandLine, std::span<const platform::Event> keys,
                      const std::function<void(platform::Platform&, ui::Session&)>& prepare = {});

// Whether [offset, offset + size) is a range a save may write: inside MapBlock, the whole
// OverworldBlock window, one byte of the music table (maps 0 to 29), inside one of the three
// specials tables, the overworld's row pointers after the window, or (Dragon Warrior) one byte of
// the enemy zone grid or one row of the enemy group table.
bool isWritableRomRegion(rom::RomEdition edition, std::int64_t offset, std::size_t size);

// Whether [offset, offset + size) is a place the program reads from a ROM: the iNES header, the
// edition signature, the overworld's row pointer table, or exactly one of MapBlock, the
// OverworldBlock window, a music byte or a table, or (Dragon Warrior) the zone grid, a group row
// or a map's group row byte.
bool isReadableRomRegion(rom::RomEdition edition, std::int64_t offset, std::size_t size);

}  // namespace quarvel::testing
