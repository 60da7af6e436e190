// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/driver.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sample_workspace.hpp"
#include "app/startup.hpp"
#include "app/verbs/verb_options.hpp"
#include "app/write_offsets.hpp"
#include "platform/files/file_io.hpp"
#include "platform/headless.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen_png.hpp"
#include "platform/window.hpp"
#include "rom/overworld_format.hpp"
#include "rom/tile_file.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/session.hpp"

namespace quarvel::app {
namespace {

// Also returned for a key script that cannot be read or parsed and for clashing output names, not
// just for what CLI11 rejects.
constexpr int BadOptionsStatus = 2;
// Takes the place of the program's own status: a run that ended with 0 still returns 4 when its
// screenshot or screen text could not be written.
constexpr int OutputFailedStatus = 4;
// Far more keys than any script types; a larger file is taken for a mistake.
constexpr std::size_t MaxKeyFileBytes = 64u << 20;

// CLI11 is given references to these members and fills them during parse. An empty string means
// the option was not given, which the checks below rely on.
struct Options {
  bool headless = false;
  std::string keys;
  std::string keysFile;
  std::string screenshot;
  std::string screenText;
  std::string soundLog;
  std::string makeSample;
  std::string writeOffsets;
  bool backup = false;
  // A list because a name with unquoted spaces arrives as several words; runDriver joins them
  // again.
  std::vector<std::string> rom;
};

// Writes the outputs asked for; false after saying which could not be written.
bool writeOutputs(const platform::Platform& platform, const Options& options) {
  bool written = true;
  // Records the failure without returning, so a screenshot that fails does not stop the screen
  // text from being tried.
  auto fail = [&](const std::string& name) {
    std::cerr << "quarvel: cannot write " << name << "\n";
    written = false;
  };
  if (!options.screenshot.empty() &&
      !platform::writeScreenPng(platform.screen, options.screenshot)) {
    fail(options.screenshot);
  }
  if (!options.screenText.empty() &&
      !platform::writeScreenText(platform.screen, options.screenText)) {
    fail(options.screenText);
  }
  return written;
}

// The path a name leads to, links followed, so two names of one file compare equal.
std::filesystem::path comparablePath(const std::string& name) {
  std::error_code ignored;
  // The weak form accepts a path whose last parts do not exist, as an output file often does not
  // yet. With the error code it reports failure as an empty path instead of throwing, and the
  // absolute path then stands in.
  std::filesystem::path path = std::filesystem::weakly_canonical(name, ignored);
  if (path.empty()) path = std::filesystem::absolute(name, ignored);
  return path;
}

// What an output must not overwrite: the ROM named on the command line and the side files, each
// as the path that would be opened.
std::vector<std::filesystem::path> inputPaths(const std::string& commandLine) {
  std::vector<std::string> names = {platform::resolveFileName(rom::TileFileName),
                                    platform::resolveFileName(rom::RowLengthFileName)};
  // With no ROM on the command line the name is only asked for later in the dialogue, so there is
  // nothing to compare here.
  if (!commandLine.empty()) names.push_back(platform::resolveFileName(ui::romPathFor(commandLine)));
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : names) paths.push_back(comparablePath(name));
  return paths;
}

// An output file that is an input or is named twice would be overwritten: why, if so.
std::optional<std::string> clashingOutput(const Options& options, const std::string& commandLine) {
  const std::vector<std::filesystem::path> inputs = inputPaths(commandLine);
  std::vector<std::filesystem::path> seen;
  for (const std::string* name : {&options.screenshot, &options.screenText, &options.soundLog}) {
    // Options left out must be skipped, or two of them would look like one file named twice.
    if (name->empty()) continue;
    const std::filesystem::path path = comparablePath(*name);
    if (std::ranges::find(inputs, path) != inputs.end()) return *name + " is an input file";
    // With --screenshot out.png --screen-text out.png, the first pass stores the path and the
    // second finds it, so the message names the second use.
    if (std::ranges::find(seen, path) != seen.end()) return *name + " is named as two outputs";
    seen.push_back(path);
  }
  return std::nullopt;
}

// The key script of --keys, or of --keys-file read whole ("-": standard input). Line breaks in
// a file only split a long script over lines.
std::optional<std::string> keyScriptText(const Options& options) {
  // Without a key file this may be an empty string, which is a valid script with no keys. Only a
  // failed read gives nullopt.
  if (options.keysFile.empty()) return options.keys;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (options.keysFile != "-") {
    const platform::FileCheck check = platform::checkFile(options.keysFile);
    if (check.kind != platform::FileKind::Regular && check.kind != platform::FileKind::Empty) {
      return std::nullopt;
    }
    // Opens the name the check returned, so the file read is the one that was checked.
    file.open(check.name, std::ios::binary);
    in = &file;
  }
  std::string text;
  // Stops one character past the limit, so endless input ends too: 67108864 kept characters pass,
  // and the 67108865th ends the loop and is refused below. Line breaks are dropped before they
  // count.
  for (char c = 0; text.size() <= MaxKeyFileBytes && in->get(c);) {
    if (c != '\n' && c != '\r') text += c;
  }
  // Reaching the end of the file does not set bad(), so a normal read passes. A file that failed
  // to open does not set it either and would look like an empty script, hence the is_open test.
  if (in->bad() || (options.keysFile != "-" && !file.is_open()) || text.size() > MaxKeyFileBytes) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

// Options, key script and output names are all checked before a platform exists, so a refused
// command line opens no window.
int runDriver(int argc, char** argv) {
  CLI::App cli{"Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs", "quarvel"};
  Options options;
  cli.set_version_flag("--version", std::string("quarvel ") + QUARVEL_VERSION);
  cli.add_flag("--headless", options.headless,
               "No window and no audio device; the screen lives in memory");
  cli.add_option("--keys", options.keys,
                 "Keys typed before any live key, e.g. \"abc{ENTER}\"; the mouse at a pixel of the "
                 "640x480 screen as {CLICK x,y} {DRAG x,y} {RCLICK x,y} {WHEELUP x,y} "
                 "{WHEELDN x,y}");
  // Because the two options exclude each other, giving both is a parse error, and keyScriptText
  // never has to drop one silently.
  cli.add_option("--keys-file", options.keysFile,
                 "Keys typed before any live key, read from FILE (- for standard input) in the "
                 "syntax of --keys; line breaks are ignored")
      ->excludes(cli.get_option("--keys"));
  cli.add_option("--screenshot", options.screenshot,
                 "When the program ends, write the screen as a palette PNG");
  cli.add_option("--screen-text", options.screenText,
                 "When the program ends, write the screen's text as UTF-8 lines");
  cli.add_option("--sound-log", options.soundLog, "Log every tune started and every beep");
  cli.add_flag(
      "--backup", options.backup,
      "Before the first write into the ROM, keep a verified copy beside it as NAME.NES.bak "
      "(NAME.NES.1.bak, ... when taken)");
  cli.add_option("--make-sample", options.makeSample,
                 "Write the sample workspace (SAMPLE.NES, SAMPLEJ.NES, dw1tiles.dw, offset.dw) "
                 "into DIR and exit");
  cli.add_option("--write-offsets", options.writeOffsets,
                 "Write offset.dw from the ROM's row pointer table and exit");
  // Registered before parsing, and needed beyond the verbs: --write-offsets takes its force
  // setting from here.
  app::VerbOptions verbOptions;
  app::addVerbOptions(cli, verbOptions);
  cli.add_option("ROM", options.rom,
                 "The .NES file to edit; without it Quarvel asks for a name. Options may follow "
                 "it; after -- every word is part of the name");
  cli.footer("Undo: Ctrl+Z; redo: Ctrl+Y or Ctrl+Shift+Z ({CTRLZ} and {CTRLY} in --keys).");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive as ParseError. exit prints their text and returns 0,
    // while every real error code becomes 2.
    int status = cli.exit(e);
    return status == 0 ? 0 : BadOptionsStatus;
  }

  if (!options.makeSample.empty()) return makeSampleWorkspace(options.makeSample);
  if (!options.writeOffsets.empty())
    return writeOffsets(options.writeOffsets, verbOptions.force, std::cerr);
  // An empty result means no verb was asked for, and the editor starts.
  if (auto status = app::runVerb(cli, verbOptions, options.rom)) return *status;

  const std::optional<std::string> keys = keyScriptText(options);
  if (!keys) {
    std::cerr << "quarvel: --keys-file: cannot read " << options.keysFile << "\n";
    return BadOptionsStatus;
  }
  auto script = platform::parseKeyScript(*keys);
  if (!script) {
    std::cerr << "quarvel: " << (options.keysFile.empty() ? "--keys" : "--keys-file")
              << ": unknown key name in braces\n";
    return BadOptionsStatus;
  }

  std::string commandLine;
  // The words "MY" and "GAME.NES" become "MY GAME.NES". Several unquoted spaces between words
  // shrink to one.
  for (const std::string& arg : options.rom) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += arg;
  }
  // Must come before the sound log is truncated below, which would otherwise already have emptied
  // a ROM named as the log.
  if (auto clash = clashingOutput(options, commandLine)) {
    std::cerr << "quarvel: " << *clash << "\n";
    return BadOptionsStatus;
  }

  if (!options.soundLog.empty()) {
    // Drops the entries of an earlier run and finds an unwritable path before the program starts.
    std::ofstream truncate(options.soundLog, std::ios::trunc);
    if (!truncate) {
      std::cerr << "quarvel: cannot write " << options.soundLog << "\n";
      return OutputFailedStatus;
    }
  }

  std::unique_ptr<platform::Platform> platform;
  if (options.headless) {
    platform = platform::makeHeadlessPlatform();
  } else {
    platform = std::make_unique<platform::Platform>();
    // A count of 1 shows the window toolkit only the program name, not Quarvel's own options.
    int glutArgc = 1;
    platform->display = platform::makeWindowDisplay(glutArgc, argv);
    platform->sound = platform::makeOpenAlSound();
    platform::resetScreen(platform->screen);
  }
  // Queued before the start-up runs, so scripted keys come ahead of live ones.
  platform->events.assign(script->begin(), script->end());
  platform->soundLogPath = options.soundLog;

  int status = 0;
  auto state = std::make_unique<ui::Session>();
  state->files.backupBeforeWrite = options.backup;
  try {
    // Never returns normally: ProgramEnd is the ordinary way out and carries the status. Any other
    // exception passes through, and the outputs are then not written.
    runStartup(*platform, *state, commandLine);
  } catch (const platform::ProgramEnd& end) {
    status = end.status;
  }
  if (!writeOutputs(*platform, options)) return OutputFailedStatus;
  return status;
}

}  // namespace quarvel::app
