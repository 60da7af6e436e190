// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command-line verbs: work on files with no window and no key script.
//
//   quarvel --make-patch ORIGINAL EDITED PATCH    IPS or BPS, by PATCH's extension
//   quarvel --apply-patch ORIGINAL PATCH OUTPUT   IPS or BPS, by the patch's contents
//   quarvel --export-map ROM MAP OUT.png          [--markers] [--scale N] [--zones]; .tmx .tmj
//   .json .csv quarvel --export-maps ROM DIR                 maps 1..29 as DIR/NN-name.png
//   [--format F] quarvel --import-map ROM MAP IN               [--repack] [--dry-run] [--backup]
//   quarvel --info ROM                            [--json]
//   quarvel --check ROM                           findings, then a count; 1 when a problem
//   quarvel --play-copy ROM MAP X Y OUT           a copy whose new game starts at MAP X,Y
//
// Each returns the exit status: 0 done, 1 failed (one line on stderr says why, and nothing is
// written). An existing output is replaced only with `force`.
#pragma once

#include <ostream>
#include <string>

#include "app/verbs/map_formats.hpp"
#include "rom/start_position.hpp"

namespace quarvel::app {

constexpr int VerbFailedStatus = 1;

struct ExportOptions {
  bool markers = false;
  int scale = 1;
  bool force = false;
  MapFormat format = MapFormat::Png;
  bool zones = false;  // the overworld's enemy zones over its picture
};
constexpr int MaxExportScale = 8;

struct ImportOptions {
  MapFormat format = MapFormat::Tmx;
  bool repack = false;
  bool dryRun = false;
  bool backup = false;
};

int makePatchVerb(const std::string& original, const std::string& edited, const std::string& patch,
                  bool force);
int applyPatchVerb(const std::string& original, const std::string& patch, const std::string& output,
                   bool force);
int exportMapVerb(const std::string& rom, int map, const std::string& out,
                  const ExportOptions& options);
int exportMapsVerb(const std::string& rom, const std::string& dir, const ExportOptions& options);
// Writes what a Tiled map (or CSV cells) changes of map `map` into the ROM in one all-or-nothing
// save; with dryRun prints the changes to `out` instead.
int importMapVerb(const std::string& rom, int map, const std::string& in,
                  const ImportOptions& options, std::ostream& out);
int infoVerb(const std::string& rom, bool json, std::ostream& out);
// The findings of rom::checkRom, one a line ("problem: " or "note: " first), then the counts of
// problems and notes; 0 when there is no problem, 1 otherwise and when refused. Changes nothing.
int checkVerb(const std::string& rom, std::ostream& out);

// A cell of a map where test play begins.
struct PlayStart {
  int map = 0;
  int x = 0;
  int y = 0;
};
int playCopyVerb(const std::string& rom, const PlayStart& start, const std::string& out,
                 bool force);
// Why the start position could not be written, for the verb and the editors' bottom line.
std::string startRefusal(rom::StartPatchResult result);

// Writes "quarvel: " and the reason as one line on stderr; returns VerbFailedStatus.
int failVerb(const std::string& reason);

}  // namespace quarvel::app
