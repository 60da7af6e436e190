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

#include "document/session.hpp"
#include "platform/platform.hpp"

namespace quarvel::testing {

// Every key some screen knows, in key-code form, and a few none knows: letters (two in lower
// case, which the file-name field keeps), digits, the symbols the editors use, the control keys,
// the extended keys, an extended key no screen knows and a character above 127.
// clang-format off
constexpr std::array<std::string_view, 60> KeyAlphabet = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "y", "n",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "+", "-", "=", "[", "]", ".",
    "\r", "\x1b", "\t", " ", "\b", "\a", "\x1a", "\x19",
    std::string_view("\0H", 2), std::string_view("\0P", 2), std::string_view("\0K", 2),
    std::string_view("\0M", 2), std::string_view("\0I", 2), std::string_view("\0Q", 2),
    std::string_view("\0Z", 2), "\xE9",
};
// clang-format on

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
  std::string keys;
};

// Decodes the input format above, taking at most `maxKeys` keys.
ProgramInput decodeProgramInput(std::span<const std::uint8_t> data, std::size_t maxKeys);

// The sample workspace's files, made once.
const std::vector<std::uint8_t>& sampleRomBytes(rom::RomEdition edition);
const std::vector<std::uint8_t>& sampleRowLengths();
const std::vector<std::uint8_t>& sampleTiles();

// Empties `dir` (a scratch folder of the caller's), then writes the input's files there.
void layOutWorkspace(const std::filesystem::path& dir, const ProgramInput& input);

struct ProgramRun {
  int status;            // of the ProgramEnd the run ended with
  std::size_t keysLeft;  // key-code characters not taken when it ended
};

// Runs the program headless in the current directory with the keys, calling `prepare` first
// (to set hooks).
ProgramRun runProgram(
    const std::string& commandLine, std::string_view keys,
    const std::function<void(platform::Platform&, document::Session&)>& prepare = {});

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
