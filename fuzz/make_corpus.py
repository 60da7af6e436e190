#!/usr/bin/env python3
# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Writes the hand-made seed inputs of fuzz/corpus/ in the format of
# tests/support/program_input.hpp. Keys are written in the --keys script form ({UP}, {ENTER}, ...)
# and turned into indexes of KeyAlphabet, which is read from that header so the two never part.
#
#   fuzz/make_corpus.py            (re)writes every seed below into fuzz/corpus/
import codecs
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).resolve().parent
HEADER = HERE.parent / "tests" / "support" / "program_input.hpp"

NAMED = {"UP": "\0H", "DOWN": "\0P", "LEFT": "\0K", "RIGHT": "\0M", "PGUP": "\0I", "PGDN": "\0Q",
         "ENTER": "\r", "ESC": "\x1b", "TAB": "\t", "SPACE": " ", "BKSP": "\b", "CTRLG": "\a",
         "ODD": "\0Z", "HIGH": "\xe9"}

# File modes and command lines, as the header's table gives them.
DW, DQ, RAW, NONE = 0, 1, 2, 3
SAMPLE_SIDE, AS_GIVEN, ABSENT, EMPTY = 0, 1, 2, 3
CMD_SAMPLE, CMD_ASK, CMD_LOWER, CMD_OTHER, ALSO_DEFAULT = 0, 1, 2, 3, 4


def alphabet():
    text = HEADER.read_text()
    block = text[text.index("KeyAlphabet = {"):]
    block = block[:block.index("};")]
    literals = re.findall(r'"((?:[^"\\]|\\.)*)"', block)
    return [codecs.decode(lit, "unicode_escape") for lit in literals]


def key_bytes(script, keys):
    out = bytearray()
    at = 0
    while at < len(script):
        if script[at] == "{":
            close = script.index("}", at)
            code = NAMED[script[at + 1:close]]
            at = close + 1
        else:
            code = script[at]
            at += 1
        out.append(keys.index(code))
    return bytes(out)


def patch(offset, data):
    return struct.pack("<I", offset)[:3] + bytes([len(data)]) + bytes(data)


def section(data):
    return struct.pack("<H", len(data)) + bytes(data)


def seed(rom, row_lengths, tiles, command, keys, rom_data=b"", rows_data=b"", tiles_data=b""):
    return (bytes([rom, row_lengths, tiles, command]) + section(rom_data) + section(rows_data)
            + section(tiles_data) + key_bytes(keys, alphabet()))


# Dragon Warrior offsets of the staircase tables, for seeds that point staircases elsewhere.
STAIRS_DOWN_DW = 0xF3D8
TREASURE_DW = 0x5DDD

SEEDS = {
    # The hub: move, paint, draw mode, roof, save, revert, pages, warp.
    "town_paint_save": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                            "{RIGHT}{DOWN}++{SPACE}{TAB}{RIGHT}{RIGHT}{TAB}-S{PGDN}{PGDN}{PGDN}C"
                            "{SPACE}SRW{ENTER}{UP}{LEFT}D{SPACE}N{ESC}"),
    # Chests and staircases in a Dragon Quest ROM: select, carry to a page, place, contents, save.
    "dq_specials": seed(DQ, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                        "T{DOWN}{DOWN}{PGDN}{ENTER}{RIGHT}{DOWN}{ENTER}Z{DOWN}{DOWN}{ENTER}"
                        "{RIGHT}{UP}{PGUP}{ENTER}{LEFT}{ESC}S{ESC}Y{ESC}"),
    # The run editor: every key, then the super editor painting and keeping, then save.
    "overworld_runs": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                           "O{DOWN}{RIGHT}+-[]B{UP}{UP}{LEFT}PXE{RIGHT}{DOWN}{TAB}{RIGHT}"
                           "{RIGHT}+{SPACE}{ENTER}S{ESC}SE{TAB}{DOWN}{ESC}{ESC}Y{ESC}"),
    # Browsing the overworld as a page: moves, warp, its song, then back.
    "overworld_browse": seed(DQ, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                             "{PGUP}{RIGHT}{DOWN}W+{ENTER}M{DOWN}{PGDN}{ENTER}{LEFT}{PGDN}{ESC}"),
    # The song byte of a map, stepped every way and written.
    "music": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                  "M{UP}{UP}{PGUP}{DOWN}{PGDN}{ENTER}M{PGDN}{ESC}{ESC}"),
    # The page prompt: valid, out of range, negative, empty, too long.
    "page_prompt": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                        "P12{ENTER}P99{ENTER}XP-1{ENTER}{SPACE}P{ENTER}{ENTER}P1234567{BKSP}"
                        "{ENTER}{ENTER}P0{ENTER}{RIGHT}{ESC}"),
    # A missing ROM made as a copy of the dialogue's default name.
    "dialogue_create": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_OTHER | ALSO_DEFAULT,
                            "Y{ENTER}S{ESC}"),
    # The file-name field typed by hand, with Backspace, Esc and a missing name first.
    "dialogue_typed": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_ASK,
                           "QX{BKSP}{BKSP}{BKSP}{ESC}n{CTRLG}NOPE{ENTER}nSAMPLE.XYZ{ENTER}"
                           "L{ENTER}nSAMPLE{ENTER}{ESC}"),
    # A short file whose signature matches neither edition, continued anyway.
    "unknown_signature": seed(RAW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                              "yT{DOWN}{ESC}NMO{ESC}Y{ESC}", rom_data=bytes(range(40))),
    # Side files missing or empty: the error report and the offset.dw message.
    "bad_side_files": seed(DW, EMPTY, ABSENT, CMD_SAMPLE,
                           "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"
                           "O{ENTER}{PGUP}{ENTER}{ESC}"),
    # Short row lengths and a tile file with a wrong length field.
    "short_side_files": seed(DW, AS_GIVEN, AS_GIVEN, CMD_SAMPLE, "YYYYYYYYO{ENTER}Y{ESC}",
                             rows_data=bytes([1] * 60), tiles_data=bytes([0xFD, 0, 0, 0, 0, 0xFF, 0xFF])),
    # Regression: a staircase and a chest the ROM puts far off their maps; the cursor that a warp
    # or the specials editor leaves there was used to index the cell grid past its end.
    "regression_far_staircase_cursor": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                         "W{ENTER}{SPACE}{RIGHT}T{DOWN}{ENTER}{LEFT}{ENTER}{RIGHT}{ESC}N{ENTER}"
                         "M{DOWN}{ENTER}{ESC}",
                         rom_data=patch(STAIRS_DOWN_DW, [5, 0, 0, 200, 250, 250])
                         + patch(STAIRS_DOWN_DW + 153, [4, 250, 240])
                         + patch(TREASURE_DW, [7, 240, 230, 99])),
    # Regression: a chest on map 200 makes that the current page; its song "byte" lay far past
    # the music table.
    "regression_music_far_map": seed(DW, SAMPLE_SIDE, SAMPLE_SIDE, CMD_SAMPLE,
                                     "T{ESC}nM{DOWN}{ENTER}{ESC}",
                                     rom_data=patch(TREASURE_DW, [200, 3, 3, 1])),
}


def main():
    corpus = HERE / "corpus"
    corpus.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
