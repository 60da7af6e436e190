// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The window backend: first the frame it shows, worked out without a display; then the real
// program in a real window on a virtual X server, typed at by a real X client and photographed,
// its picture checked against the program's own screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/sample_workspace.hpp"
#include "platform/screen.hpp"
#include "platform/window_frame.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/start_position.hpp"
#include "support/test_workspace.hpp"
#include "ui/session.hpp"

// After the other headers: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

extern char** environ;

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// The frame, without a display.

}  // namespace

void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}

namespace {

std::uint32_t framePixel(const std::vector<std::uint32_t>& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y * ScreenWidthPx + x)];
}

TEST(WindowFrame, PixelsGoThroughThePaletteAndTheRasterStaysAsItWas) {
  Screen screen;
  setScreenMode(screen, ScreenMode::Picture);
  setPaletteEntry(screen, 3, 63 + 256 * 8 + 65536 * 50);  // red 255, green 32, blue 203
  setPixel(screen, 0, 0, 3);
  setPixel(screen, 639, 479, 15);
  setPixel(screen, 17, 200, 9);
  const auto before = screen.pixels;
  std::vector<std::uint32_t> frame(ScreenWidthPx * PictureHeightPx, 0xDEADBEEF);
  expandFrame(screen, frame);
  EXPECT_EQ(framePixel(frame, 0, 0), 0xFFFF20CBu);
  EXPECT_EQ(framePixel(frame, 639, 479), 0xFFFFFFFFu);
  EXPECT_EQ(framePixel(frame, 17, 200), 0xFF000000u | screen.palette[9]);
  EXPECT_EQ(framePixel(frame, 1, 0), 0xFF000000u);
  EXPECT_EQ(screen.pixels, before);
}

TEST(WindowFrame, TextScreenFillsOnly400Rows) {
  Screen screen;
  setScreenMode(screen, ScreenMode::Text);
  fillBox(screen, 0, 0, 639, 399, 4);
  std::vector<std::uint32_t> frame(ScreenWidthPx * PictureHeightPx, 0x12345678);
  expandFrame(screen, frame);
  EXPECT_EQ(framePixel(frame, 639, 399), 0xFF000000u | screen.palette[4]);
  EXPECT_EQ(framePixel(frame, 0, 400), 0x12345678u) << "rows past the text screen are left alone";
}

TEST(WindowFrame, CursorIsAnUnderlineOnTheLastTwoScanLinesOfItsCell) {
  struct Case {
    ScreenMode mode;
    int row;
    int column;
  };
  for (Case c : {Case{ScreenMode::Text, 3, 14}, Case{ScreenMode::Text, 25, 80},
                 Case{ScreenMode::Picture, 30, 1}, Case{ScreenMode::Picture, 1, 62}}) {
    Screen screen;
    setScreenMode(screen, c.mode);
    setPaletteEntry(screen, TextColour, 10 + 256 * 20 + 65536 * 30);
    fillBox(screen, 0, 0, 639, screenHeightPx(screen) - 1, 2);
    locate(screen, c.row, c.column);
    screen.cursorVisible = true;
    std::vector<std::uint32_t> frame(ScreenWidthPx * PictureHeightPx);
    expandFrame(screen, frame);
    const std::uint32_t cursor = 0xFF000000u | screen.palette[TextColour];
    const std::uint32_t ground = 0xFF000000u | screen.palette[2];
    const int left = (c.column - 1) * CellWidthPx;
    const int top = (c.row - 1) * CellHeightPx;
    int cursorPixels = 0;
    for (int y = 0; y < screenHeightPx(screen); ++y) {
      for (int x = 0; x < ScreenWidthPx; ++x) {
        const bool inUnderline =
            x >= left && x < left + CellWidthPx && y >= top + 14 && y <= top + 15;
        ASSERT_EQ(framePixel(frame, x, y), inUnderline ? cursor : ground)
            << "cursor at " << c.row << "," << c.column << ", pixel " << x << "," << y;
        cursorPixels += inUnderline;
      }
    }
    EXPECT_EQ(cursorPixels, 16);
    EXPECT_EQ(screen.pixels[static_cast<std::size_t>((top + 15) * ScreenWidthPx + left)], 2);

    screen.cursorVisible = false;
    expandFrame(screen, frame);
    EXPECT_EQ(framePixel(frame, left, top + 15), ground) << "a hidden cursor is not drawn";
  }
}

TEST(WindowFrame, RasterTakesTheLargestWholeScaleCentred) {
  struct Case {
    int windowWidth;
    int windowHeight;
    int rasterHeight;
    PixelRect expected;
  };
  const Case cases[] = {
      {640, 480, 480, {0, 0, 640, 480}},
      {1280, 960, 480, {0, 0, 1280, 960}},
      {1280, 960, 400, {0, 80, 1280, 800}},      // text screen: black bands above and below
      {1920, 1080, 480, {320, 60, 1280, 960}},   // wide screen: bands at the sides
      {1919, 1439, 480, {319, 239, 1280, 960}},  // one pixel short of 3x stays at 2x
      {1920, 1440, 480, {0, 0, 1920, 1440}},
      {3840, 2160, 480, {640, 120, 2560, 1920}},  // HiDPI 4K: 4x
      {1000, 700, 400, {180, 150, 640, 400}},
      {320, 480, 480, {0, 120, 320, 240}},  // narrower than the raster: shrunk, aspect kept
      {640, 240, 480, {160, 0, 320, 240}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeRaster(c.windowWidth, c.windowHeight, ScreenWidthPx, c.rasterHeight), c.expected)
        << c.windowWidth << "x" << c.windowHeight << " raster height " << c.rasterHeight;
  }
}

TEST(WindowFrame, FirstWindowIsTheLargestWholeMultipleThatFitsComfortably) {
  struct Case {
    int screenWidth;
    int screenHeight;
    int scale;
  };
  for (Case c : {Case{1024, 768, 1}, Case{1366, 768, 1}, Case{1600, 1200, 2}, Case{1920, 1080, 2},
                 Case{2560, 1440, 2}, Case{3840, 2160, 4}, Case{800, 600, 1}, Case{640, 480, 1},
                 Case{320, 200, 1}}) {
    EXPECT_EQ(initialWindowScale(c.screenWidth, c.screenHeight), c.scale)
        << c.screenWidth << "x" << c.screenHeight;
  }
}

// ---------------------------------------------------------------------------------------------
// Child processes.

// How long the harness waits for the X server, the program, its window or a tool. Every wait ends
// as soon as what it waits for happens; the bound is for a machine busy with several builds at
// once (load 6 to 7 on two cores), where 30 s did not always suffice.
constexpr auto ToolTimeout = std::chrono::seconds(60);
// How long a tool that has closed its output may take to exit.
constexpr auto ToolExitTimeout = std::chrono::seconds(15);

struct HarnessError {
  std::string what;
};

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// The environment of this process with some variables replaced or added.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : set) replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// A child process that is ended and reaped when the object goes, whatever happened.
class Child {
 public:
  struct Command {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    fs::path workDir;
    fs::path logFile;    // stdout and stderr go here when set
    int captureFd = -1;  // becomes the child's stdout when set
    int inheritFd = -1;  // stays open in the child
  };

  explicit Child(Command command) {
    std::vector<char*> argv = pointers(command.argv);
    std::vector<char*> env = pointers(command.env);
    const std::string workDir = command.workDir.string();
    const std::string logFile = command.logFile.string();
    pid_ = fork();
    if (pid_ < 0) throw HarnessError{"fork failed"};
    if (pid_ == 0) {
      // Only async-signal-safe calls from here on.
      if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, STDIN_FILENO);
      if (!logFile.empty()) {
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      } else {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      if (command.captureFd >= 0) dup2(command.captureFd, STDOUT_FILENO);
      for (int fd = 3; fd < 1024; ++fd) {
        if (fd != command.inheritFd) close(fd);
      }
      execve(argv[0], argv.data(), env.data());
      _exit(127);
    }
  }

  ~Child() { stop(); }
  pid_t pid() const { return pid_; }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit status once the child has ended, or nothing while it runs.
  std::optional<int> poll() {
    if (pid_ <= 0) return status_;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      pid_ = 0;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    return status_;
  }

  std::optional<int> waitFor(Clock::duration limit) {
    const auto until = Clock::now() + limit;
    while (!poll() && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return poll();
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!waitFor(std::chrono::seconds(3))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

 private:
  pid_t pid_ = 0;
  std::optional<int> status_;
};

struct ToolResult {
  int status;
  std::string output;
};

// Runs a tool to its end, capturing its standard output; a tool that hangs is killed.
ToolResult runTool(std::vector<std::string> argv, const std::vector<std::string>& env,
                   const fs::path& workDir = {}) {
  int fds[2];
  if (pipe(fds) != 0) throw HarnessError{"pipe failed"};
  std::string output;
  std::optional<int> status;
  {
    Child child({argv, env, workDir, {}, fds[1], -1});
    close(fds[1]);
    const auto until = Clock::now() + ToolTimeout;
    for (;;) {
      pollfd readable{fds[0], POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) break;
      if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[65536];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
    status = child.waitFor(ToolExitTimeout);
  }
  close(fds[0]);
  if (!status) throw HarnessError{argv[0] + " did not finish in time"};
  return {*status, output};
}

// The Mesa software renderer keeps about a kilobyte allocated at exit, which the leak checker
// of a sanitizer build reports even for a bare freeglut program; memory errors are still
// checked in the program under X, and its own leaks by the headless tests.
std::string withoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string(options ? options : "") + (options && *options ? ":" : "") + "detect_leaks=0";
}

// ---------------------------------------------------------------------------------------------
// Pictures: X window dumps and the program's PNG, as 0xRRGGBB pixels.

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  bool operator==(const Picture&) const = default;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

// An 8-bit component out of a TrueColor pixel by its mask.
std::uint32_t component(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  return ((pixel & mask) >> shift) * 255u / top;
}

// XWD: a header of 25 big-endian 32-bit fields, the window name, the colour table (12 bytes per
// entry), then the rows of the image.
Picture decodeXwd(const std::string& bytes) {
  constexpr std::size_t HeaderFields = 25;
  if (bytes.size() < HeaderFields * 4) throw HarnessError{"window dump too short"};
  auto field = [&](std::size_t i) { return bigEndian32(bytes, i * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t version = field(1);
  const std::uint32_t format = field(2);
  Picture picture;
  picture.width = static_cast<int>(field(4));
  picture.height = static_cast<int>(field(5));
  const std::uint32_t byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11);
  const std::size_t bytesPerLine = field(12);
  const std::uint32_t redMask = field(14);
  const std::uint32_t greenMask = field(15);
  const std::uint32_t blueMask = field(16);
  const std::size_t colours = field(19);
  if (version != 7 || format != ZPixmap || bitsPerPixel != 32) {  // ZPixmap from Xlib
    throw HarnessError{"window dump is not a 32-bit ZPixmap XWD"};
  }
  const std::size_t data = headerSize + colours * 12;
  if (data + bytesPerLine * static_cast<std::size_t>(picture.height) > bytes.size()) {
    throw HarnessError{"window dump is cut short"};
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at =
          data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * 4;
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
        v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
      }
      picture.rgb[static_cast<std::size_t>(y * picture.width + x)] =
          (component(v, redMask) << 16) | (component(v, greenMask) << 8) | component(v, blueMask);
    }
  }
  return picture;
}

// The program's palette PNG, each pixel mapped through the palette.
Picture readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw HarnessError{"cannot read " + path.string()};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    throw HarnessError{"cannot decode " + path.string()};
  }
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture.rgb.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) |
                          rgb[i + 2]);
  }
  return picture;
}

// The raster a window shows, found by undoing the whole-number scale and the centring. Fails
// when the borders are not black or a scaled pixel is not one solid block.
Picture unscale(const Picture& window, int rasterHeight) {
  const int scale = std::min(window.width / ScreenWidthPx, window.height / rasterHeight);
  if (scale < 1) throw HarnessError{"window smaller than the raster"};
  const int left = (window.width - ScreenWidthPx * scale) / 2;
  const int top = (window.height - rasterHeight * scale) / 2;
  Picture raster{ScreenWidthPx, rasterHeight, {}};
  raster.rgb.resize(static_cast<std::size_t>(ScreenWidthPx * rasterHeight));
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const int rx = x - left;
      const int ry = y - top;
      const std::uint32_t pixel = window.at(x, y);
      std::ostringstream where;
      where << " at window pixel " << x << "," << y << " of " << window.width << "x"
            << window.height << " (scale " << scale << ")";
      if (rx < 0 || ry < 0 || rx >= ScreenWidthPx * scale || ry >= rasterHeight * scale) {
        if (pixel != 0) throw HarnessError{"border not black" + where.str()};
        continue;
      }
      auto& cell = raster.rgb[static_cast<std::size_t>(ry / scale * ScreenWidthPx + rx / scale)];
      if (rx % scale == 0 && ry % scale == 0) {
        cell = pixel;
      } else if (cell != pixel) {
        throw HarnessError{"scaled pixel not one solid block" + where.str()};
      }
    }
  }
  return raster;
}

// Text cells (row, column from 1) where two rasters differ.
std::set<std::pair<int, int>> differingCells(const Picture& a, const Picture& b) {
  std::set<std::pair<int, int>> cells;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) != b.at(x, y)) cells.insert({y / CellHeightPx + 1, x / CellWidthPx + 1});
    }
  }
  return cells;
}

// ---------------------------------------------------------------------------------------------
// The session: a virtual X server, the program in it, and the X tools that drive it.

constexpr int XScreenWidthPx = 1600;
constexpr int XScreenHeightPx = 1200;

class WindowSession {
 public:
  WindowSession() {
    dir_ = fs::temp_directory_path() / ("quarvel-window-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    xvfb_ = findProgram("Xvfb");
    xdotool_ = findProgram("xdotool");
    xwd_ = findProgram("xwd");
  }

  ~WindowSession() {
    program_.reset();
    server_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Success when every X tool the session needs is installed; otherwise which are missing.
  ::testing::AssertionResult hasTools() const {
    std::string missing;
    if (xvfb_.empty()) missing += " Xvfb (package xvfb)";
    if (xdotool_.empty()) missing += " xdotool (package xdotool)";
    if (xwd_.empty()) missing += " xwd (package x11-apps)";
    if (missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "The window test needs these X tools, which are not "
                                            "installed:"
                                         << missing << ". scripts/setup.sh installs them.";
  }

  const fs::path& dir() const { return dir_; }

  // Starts Xvfb on a display number it picks itself and waits until it takes connections.
  void startServer() {
    int fds[2];
    if (pipe(fds) != 0) throw HarnessError{"pipe failed"};
    server_ = std::make_unique<Child>(Child::Command{
        {xvfb_, "-displayfd", std::to_string(fds[1]), "-screen", "0",
         std::to_string(XScreenWidthPx) + "x" + std::to_string(XScreenHeightPx) + "x24",
         "-nolisten", "tcp"},
        environmentWith({}),
        dir_,
        dir_ / "xvfb.log",
        -1,
        fds[1]});
    close(fds[1]);
    std::string number;
    const auto until = Clock::now() + ToolTimeout;
    while (number.find('\n') == std::string::npos && Clock::now() < until) {
      pollfd readable{fds[0], POLLIN, 0};
      if (::poll(&readable, 1, 200) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
      }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      throw HarnessError{"Xvfb did not start; its log:\n" + log("xvfb.log")};
    }
    display_ = std::string(1, ':').append(number, 0, number.find('\n'));
  }

  // The sample workspace, written by the program itself into `folder` of the session's folder.
  fs::path makeSample(const std::string& folder) {
    const fs::path where = dir_ / folder;
    if (tool({QUARVEL_BINARY, "--make-sample", where.string()}).status != 0) {
      throw HarnessError{"--make-sample failed"};
    }
    return where;
  }

  // Starts the program with `args` after the output options, in the session's folder, with the
  // environment variables `env` set as well, and waits for a window whose title matches
  // `titlePattern` (xdotool's regular expression): by default the program's window before and
  // after it names a ROM and a map.
  void startProgram(const std::vector<std::string>& args = {},
                    const std::vector<std::pair<std::string, std::string>>& env = {},
                    const std::string& titlePattern = "^Quarvel( - .*)?$") {
    if (access(QUARVEL_BINARY, X_OK) != 0) throw HarnessError{"no program at " QUARVEL_BINARY};
    std::vector<std::string> argv{QUARVEL_BINARY, "--screenshot", (dir_ / "final.png").string(),
                                  "--screen-text", (dir_ / "final.txt").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // No sound device at all: the program must run silent.
    std::vector<std::pair<std::string, std::string>> variables{
        {"DISPLAY", display_},
        {"ALSOFT_DRIVERS", "none-here"},
        {"ASAN_OPTIONS", withoutLeakCheck()}};
    variables.insert(variables.end(), env.begin(), env.end());
    program_ = std::make_unique<Child>(
        Child::Command{argv, environmentWith(variables), dir_, dir_ / "quarvel.log", -1, -1});
    const ToolResult found =
        tool({xdotool_, "search", "--sync", "--onlyvisible", "--name", titlePattern});
    std::istringstream ids(found.output);
    if (!(ids >> window_)) {
      throw HarnessError{"no window named Quarvel appeared; program log:\n" + log("quarvel.log")};
    }
  }

  ToolResult tool(std::vector<std::string> argv, const fs::path& workDir = {}) {
    return runTool(std::move(argv), environmentWith({{"DISPLAY", display_}}), workDir);
  }

  // What a window manager does when the user clicks the close box: WM_DELETE_WINDOW.
  void closeLikeAWindowManager() {
    ::Display* connection = XOpenDisplay(display_.c_str());
    if (connection == nullptr) throw HarnessError{"cannot connect to " + display_};
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window_);
    close.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, close.xclient.window, False, NoEventMask, &close);
    XCloseDisplay(connection);
  }

  // An X client typing at the window that has the focus.
  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), args.begin(), args.end());
    if (tool(argv).status != 0) throw HarnessError{"xdotool failed: " + args.front()};
  }

  void focus() { xdotool({"windowfocus", "--sync", window_}); }

  // The ids of the visible windows whose title matches `name`; empty when there are none.
  std::string visibleWindows(const std::string& name) {
    return tool({xdotool_, "search", "--onlyvisible", "--name", name}).output;
  }

  // The window's title once it is `wanted`, or the last one seen when it never became that.
  std::string titleOnceItIs(const std::string& wanted) {
    const auto until = Clock::now() + ToolTimeout;
    std::string title;
    while (Clock::now() < until) {
      title = tool({xdotool_, "getwindowname", window_}).output;
      while (!title.empty() && title.back() == '\n') title.pop_back();
      if (title == wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return title;
  }

  Picture shot() {
    const ToolResult dump = tool({xwd_, "-id", window_, "-silent"});
    if (dump.status != 0) throw HarnessError{"xwd failed"};
    return decodeXwd(dump.output);
  }

  // The window's picture once it satisfies `wanted` and has stopped changing.
  Picture settledShot(const std::function<bool(const Picture&)>& wanted, const std::string& what) {
    const auto until = Clock::now() + ToolTimeout;
    std::optional<Picture> previous;
    while (Clock::now() < until) {
      Picture now = shot();
      if (wanted(now) && previous && *previous == now) return now;
      previous = std::move(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    throw HarnessError{"the window never showed " + what + "; program log:\n" + log("quarvel.log")};
  }

  Child& program() { return *program_; }
  const std::string& windowId() const { return window_; }

  std::string log(const std::string& name) const {
    std::ifstream in(dir_ / name);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

 private:
  fs::path dir_;
  std::string xvfb_;
  std::string xdotool_;
  std::string xwd_;
  std::string display_;
  std::string window_;
  std::unique_ptr<Child> server_;
  std::unique_ptr<Child> program_;
};

bool sized(const Picture& p, int width, int height) {
  return p.width == width && p.height == height;
}

bool anyLit(const Picture& p) {
  for (std::uint32_t v : p.rgb) {
    if (v != 0) return true;
  }
  return false;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Window, ShowsTheScreenScaledSharpAndTakesKeysFromX) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    x.startServer();
    x.startProgram();

    // The first window is the largest whole multiple of 640x480 that fits: 2x on 1600x1200.
    const Picture prompt = x.settledShot([](const Picture& p) { return anyLit(p); }, "the prompt");
    ASSERT_EQ(prompt.width, 1280);
    ASSERT_EQ(prompt.height, 960);

    // Typing, with a typo taken back; keys that mean nothing at the prompt must not type a
    // letter, and F11 is the window's own.
    x.focus();
    x.xdotool({"type", "--delay", "30", "abd"});
    x.xdotool({"key", "--delay", "30", "BackSpace", "c", "Up", "Left", "Next", "Prior", "ctrl+g"});
    const Picture typed =
        x.settledShot([&](const Picture& p) { return !(p == prompt); }, "the typed name");

    // Without a window manager freeglut places the window itself, partly off the screen, so
    // the test moves it into view each time.
    x.xdotool({"key", "F11"});
    x.xdotool({"windowmove", x.windowId(), "0", "0"});
    const Picture full = x.settledShot(
        [](const Picture& p) { return sized(p, XScreenWidthPx, XScreenHeightPx); }, "full screen");
    x.xdotool({"key", "F11"});
    x.xdotool({"windowmove", x.windowId(), "0", "0"});
    x.settledShot([](const Picture& p) { return sized(p, 1280, 960); },
                  "the window back from full screen");

    x.focus();
    x.xdotool({"key", "Escape"});
    const Picture question =
        x.settledShot([&](const Picture& p) { return sized(p, 1280, 960) && !(p == typed); },
                      "the Abort question");

    x.xdotool({"windowsize", x.windowId(), "1000", "700"});
    const Picture small =
        x.settledShot([](const Picture& p) { return sized(p, 1000, 700); }, "the resized window");

    x.focus();
    x.xdotool({"key", "y"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the program did not end after Y";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");

    const std::vector<std::string> text = lines(x.log("final.txt"));
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[2].substr(0, 38), "File Name:abc_____.NES  Abort program?");

    const Picture final = readPng(x.dir() / "final.png");
    ASSERT_EQ(final.width, ScreenWidthPx);
    ASSERT_EQ(final.height, TextScreenHeightPx);

    // With the cursor hidden, what the window shows is the program's screen, at any size.
    EXPECT_TRUE(unscale(question, TextScreenHeightPx) == final) << "window at 2x";
    EXPECT_TRUE(unscale(small, TextScreenHeightPx) == final) << "window resized to 1x";

    // While the name was typed the cursor stood after it: an underline on scan lines 14-15 in
    // colour 15, and nothing else differed but the question written later to the right.
    const Picture typedRaster = unscale(typed, TextScreenHeightPx);
    EXPECT_TRUE(unscale(full, TextScreenHeightPx) == typedRaster) << "full screen";
    const auto cells = differingCells(typedRaster, final);
    ASSERT_FALSE(cells.empty());
    const int row = cells.begin()->first;
    const int cursorColumn = 14;  // after "File Name:" and the three letters typed
    EXPECT_EQ(*cells.begin(), std::make_pair(row, cursorColumn));
    for (const auto& [cellRow, cellColumn] : cells) {
      EXPECT_EQ(cellRow, row);
      if (cellColumn != cursorColumn) {
        EXPECT_GT(cellColumn, 22) << "beyond the name field";
      }
    }
    const std::uint32_t white = 0xFFFFFF;
    const int left = (cursorColumn - 1) * CellWidthPx;
    const int top = (row - 1) * CellHeightPx;
    bool finalUnderlined = true;
    for (int dy = 0; dy < CellHeightPx; ++dy) {
      for (int dx = 0; dx < CellWidthPx; ++dx) {
        if (dy >= 14) {
          EXPECT_EQ(typedRaster.at(left + dx, top + dy), white) << dx << "," << dy;
          finalUnderlined &= final.at(left + dx, top + dy) == white;
        } else {
          EXPECT_EQ(typedRaster.at(left + dx, top + dy), final.at(left + dx, top + dy))
              << dx << "," << dy;
        }
      }
    }
    EXPECT_FALSE(finalUnderlined) << "the underline must come from the cursor, not the raster";
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// The title names the ROM and the map and is marked while the map differs from the ROM; Ctrl+Z
// and Ctrl+Shift+Z come through X as undo and redo.
TEST(Window, TitleNamesTheRomAndMapAndMarksUnsavedChanges) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    ASSERT_EQ(app::makeSampleWorkspace(x.dir().string()), 0);
    const std::string saved = "Quarvel - SAMPLE.NES - Throne Room";
    const std::string unsaved = saved + " *";
    x.startServer();
    x.startProgram({"SAMPLE.NES"}, {}, "^Quarvel - SAMPLE.NES - Throne Room$");
    x.focus();
    EXPECT_EQ(x.titleOnceItIs(saved), saved);
    x.xdotool({"key", "--delay", "30", "equal", "space"});
    EXPECT_EQ(x.titleOnceItIs(unsaved), unsaved) << "after painting";
    x.xdotool({"key", "s"});
    EXPECT_EQ(x.titleOnceItIs(saved), saved) << "after saving";
    x.xdotool({"key", "ctrl+z"});
    EXPECT_EQ(x.titleOnceItIs(unsaved), unsaved) << "after undoing past the save";
    x.xdotool({"key", "ctrl+shift+z"});
    EXPECT_EQ(x.titleOnceItIs(saved), saved) << "after redoing up to the save";
    x.xdotool({"key", "ctrl+z"});
    EXPECT_EQ(x.titleOnceItIs(unsaved), unsaved) << "after undoing again";
    x.xdotool({"key", "ctrl+y"});
    EXPECT_EQ(x.titleOnceItIs(saved), saved) << "after redoing with Ctrl+Y";
    x.xdotool({"key", "Next"});
    const std::string castle = "Quarvel - SAMPLE.NES - Tantegel Castle";
    EXPECT_EQ(x.titleOnceItIs(castle), castle) << "after a page change";
    x.xdotool({"key", "Escape"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

TEST(Window, ClosingTheWindowEndsTheProgramAtOnce) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    x.startServer();
    x.startProgram();
    x.settledShot([](const Picture& p) { return anyLit(p); }, "the prompt");
    const auto closedAt = Clock::now();
    x.closeLikeAWindowManager();
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the program went on after its window was closed";
    EXPECT_LT(Clock::now() - closedAt, std::chrono::seconds(10));
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
    EXPECT_EQ(x.log("quarvel.log"), "no sound device: running silent\n")
        << "one line about the sound, nothing from the sound libraries";
    // It ended the ordinary way, writing its outputs: the prompt it was waiting at.
    const std::vector<std::string> text = lines(x.log("final.txt"));
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[2].substr(0, 22), "File Name:________.NES");
    EXPECT_EQ(readPng(x.dir() / "final.png").height, TextScreenHeightPx);
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// In the town and dungeon editor with a map unsaved, the close box asks first: the program goes
// on until the answer, ESC stays, and Y saves the map and ends.
TEST(Window, ClosingTheWindowWithAnUnsavedMapAsksBeforeEnding) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    ASSERT_EQ(app::makeSampleWorkspace(x.dir().string()), 0);
    const fs::path rom = x.dir() / "SAMPLE.NES";
    std::ifstream in(rom, std::ios::binary);
    const std::vector<std::uint8_t> before{std::istreambuf_iterator<char>(in), {}};
    const std::string saved = "Quarvel - SAMPLE.NES - Throne Room";
    x.startServer();
    x.startProgram({"SAMPLE.NES"}, {}, "^Quarvel - SAMPLE.NES - Throne Room$");
    x.focus();
    x.xdotool({"key", "--delay", "30", "equal", "space"});
    EXPECT_EQ(x.titleOnceItIs(saved + " *"), saved + " *");
    x.closeLikeAWindowManager();
    EXPECT_FALSE(x.program().waitFor(std::chrono::seconds(2)).has_value())
        << "the program ended without asking";
    x.xdotool({"key", "Escape"});
    x.closeLikeAWindowManager();
    EXPECT_FALSE(x.program().waitFor(std::chrono::seconds(1)).has_value());
    x.xdotool({"key", "y"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "Y did not end the program";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
    std::ifstream out(rom, std::ios::binary);
    const std::vector<std::uint8_t> after{std::istreambuf_iterator<char>(out), {}};
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(changed, 1u) << "the painted cell's byte, saved by Y";
    const std::vector<std::string> text = lines(x.log("final.txt"));
    ASSERT_GE(text.size(), 30u);
    EXPECT_EQ(text[29].substr(0, 34), "Save changes to Throne Room? (Y/N)");
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// ---------------------------------------------------------------------------------------------
// The mouse, and a real emulator.

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Whether the window shows a raster of `height` rows placed as the program places it.
bool showsRaster(const Picture& p, int height) {
  try {
    unscale(p, height);
    return anyLit(p);
  } catch (const HarnessError&) {
    return false;
  }
}

// The X pointer, aimed at screen pixels of the program's 640x480 screen in its window.
class Pointer {
 public:
  explicit Pointer(WindowSession& x) : x_(x) {}

  // The window now is `width` x `height`; pointer positions follow its placement of the raster.
  void windowIs(int width, int height) {
    place_ = placeRaster(width, height, ScreenWidthPx, PictureHeightPx);
  }

  // Moves the pointer to the middle of the window pixels that show screen pixel (x, y).
  void to(int x, int y) {
    const int scale = place_.width / ScreenWidthPx;
    x_.xdotool({"mousemove", "--window", x_.windowId(),
                std::to_string(place_.x + x * scale + scale / 2),
                std::to_string(place_.y + y * scale + scale / 2)});
  }

  // X buttons: 1 left, 3 right, 4 wheel up, 5 wheel down.
  void click(int x, int y, int button) {
    to(x, y);
    x_.xdotool({"click", std::to_string(button)});
  }

  void drag(const std::vector<std::pair<int, int>>& points) {
    to(points.front().first, points.front().second);
    x_.xdotool({"mousedown", "1"});
    for (std::size_t i = 1; i < points.size(); ++i) to(points[i].first, points[i].second);
    x_.xdotool({"mouseup", "1"});
  }

 private:
  WindowSession& x_;
  PixelRect place_{};
};

TEST(Window, TheMouseReachesTheSameScreenPixelAtEveryWindowSize) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    x.startServer();
    x.makeSample("");
    const std::vector<std::uint8_t> original = fileBytes(x.dir() / "SAMPLE.NES");
    x.startProgram({"SAMPLE.NES"});
    x.settledShot([](const Picture& p) { return showsRaster(p, PictureHeightPx); },
                  "the Throne Room");
    x.xdotool({"windowmove", x.windowId(), "0", "0"});
    Pointer pointer(x);

    // Twice the screen's size: the wheel, draw mode, a click, a stroke and a right click.
    pointer.windowIs(1280, 960);
    for (int i = 0; i < 3; ++i) pointer.click(300, 300, 4);
    x.focus();
    x.xdotool({"key", "Tab"});
    pointer.click(40, 40, 1);
    pointer.drag({{8, 72}, {40, 72}, {72, 72}, {72, 104}});
    pointer.click(136, 8, 3);

    // The screen's own size with bands around it: a right click, the wheel, a click, a stroke.
    x.xdotool({"windowsize", x.windowId(), "1000", "700"});
    x.settledShot(
        [](const Picture& p) { return sized(p, 1000, 700) && showsRaster(p, PictureHeightPx); },
        "the picture in the resized window");
    pointer.windowIs(1000, 700);
    pointer.click(24, 24, 3);
    pointer.click(100, 100, 5);
    pointer.click(152, 152, 1);
    pointer.drag({{152, 136}, {100, 136}});

    // Full screen.
    x.focus();
    x.xdotool({"key", "F11"});
    x.xdotool({"windowmove", x.windowId(), "0", "0"});
    x.settledShot(
        [](const Picture& p) {
          return sized(p, XScreenWidthPx, XScreenHeightPx) && showsRaster(p, PictureHeightPx);
        },
        "the picture full screen");
    pointer.windowIs(XScreenWidthPx, XScreenHeightPx);
    pointer.click(24, 152, 1);
    pointer.click(600, 300, 1);  // the panel: nothing
    x.focus();
    x.xdotool({"key", "s", "Escape"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the program did not end after ESC";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");

    // The same pointer events at the same screen pixels, headless.
    const fs::path headless = x.makeSample("headless");
    const ToolResult same = x.tool(
        {QUARVEL_BINARY, "--headless", "--screenshot", (headless / "final.png").string(), "--keys",
         "{WHEELUP 300,300}{WHEELUP 300,300}{WHEELUP 300,300}{TAB}{CLICK 40,40}{CLICK 8,72}"
         "{DRAG 40,72}{DRAG 72,72}{DRAG 72,104}{RCLICK 136,8}{RCLICK 24,24}{WHEELDN 100,100}{CLICK "
         "152,152}"
         "{CLICK 152,136}{DRAG 100,136}{CLICK 24,152}{CLICK 600,300}S{ESC}",
         "SAMPLE.NES"},
        headless);
    ASSERT_EQ(same.status, 0);
    const std::vector<std::uint8_t> edited = fileBytes(x.dir() / "SAMPLE.NES");
    EXPECT_NE(edited, original) << "the strokes painted and S saved them";
    EXPECT_TRUE(edited == fileBytes(headless / "SAMPLE.NES"))
        << "the window's ROM differs from the headless run's";
    EXPECT_TRUE(readPng(x.dir() / "final.png") == readPng(headless / "final.png"))
        << "the window's last screen differs from the headless run's";
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// A drag with Shift held in the window marks the same block as B, the cursor keys and B again.
TEST(Window, AShiftDragMarksTheSameBlockAsTheKeys) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  try {
    x.startServer();
    x.makeSample("");
    x.startProgram({"SAMPLE.NES"});
    x.settledShot([](const Picture& p) { return showsRaster(p, PictureHeightPx); },
                  "the Throne Room");
    x.xdotool({"windowmove", x.windowId(), "0", "0"});
    Pointer pointer(x);
    pointer.windowIs(1280, 960);
    // From cell (1, 1) to cell (4, 3) of the Throne Room; then the block is filled and saved.
    x.focus();
    x.xdotool({"keydown", "Shift_L"});
    pointer.drag({{24, 24}, {40, 40}, {72, 56}});
    x.xdotool({"keyup", "Shift_L"});
    // The first ESC drops the block, the second quits.
    x.xdotool({"key", "--delay", "30", "equal", "equal", "g", "s", "Escape", "Escape"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the program did not end after ESC";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");

    const fs::path headless = x.makeSample("headless");
    const ToolResult byKeys = x.tool(
        {QUARVEL_BINARY, "--headless", "--screenshot", (headless / "final.png").string(), "--keys",
         "{RIGHT}{DOWN}B{RIGHT}{RIGHT}{RIGHT}{DOWN}{DOWN}B==GS{ESC}{ESC}", "SAMPLE.NES"},
        headless);
    ASSERT_EQ(byKeys.status, 0);
    const std::vector<std::uint8_t> edited = fileBytes(x.dir() / "SAMPLE.NES");
    EXPECT_NE(edited, fileBytes(x.makeSample("untouched") / "SAMPLE.NES")) << "G filled the block";
    EXPECT_TRUE(edited == fileBytes(headless / "SAMPLE.NES"))
        << "the window's ROM differs from the keys' run";
    EXPECT_TRUE(readPng(x.dir() / "final.png") == readPng(headless / "final.png"))
        << "the window's last screen, block frame included, differs from the keys' run";
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// The children of a process, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: the command may hold blanks and brackets, so read after the last.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

std::vector<std::string> commandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  return args;
}

// fceux ends only by SIGKILL: it ignores SIGTERM and SIGINT. Whatever the program started is
// killed when the object goes, so a failing test leaves no emulator behind.
class EmulatorWatch {
 public:
  explicit EmulatorWatch(WindowSession& x) : x_(x) {}
  ~EmulatorWatch() {
    if (x_.program().poll()) return;
    for (pid_t child : childrenOf(x_.program().pid())) kill(child, SIGKILL);
  }
  EmulatorWatch(const EmulatorWatch&) = delete;
  EmulatorWatch& operator=(const EmulatorWatch&) = delete;

  // The emulator the program started, once a window whose title holds `name` shows; its command
  // line.
  std::vector<std::string> await(const std::string& name) {
    const auto until = Clock::now() + ToolTimeout;
    while (Clock::now() < until) {
      for (pid_t child : childrenOf(x_.program().pid())) {
        if (!x_.visibleWindows(name).empty() && !commandLineOf(child).empty()) {
          pid_ = child;
          return commandLineOf(child);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    throw HarnessError{"no emulator window appeared; program log:\n" + x_.log("quarvel.log")};
  }

  // Closes the emulator as the user's only sure way does, and waits until the program has it.
  void close() {
    kill(pid_, SIGKILL);
    const auto until = Clock::now() + ToolTimeout;
    while (Clock::now() < until) {
      const std::vector<pid_t> children = childrenOf(x_.program().pid());
      if (std::find(children.begin(), children.end(), pid_) == children.end()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw HarnessError{"the program did not take back the emulator it started"};
  }

 private:
  WindowSession& x_;
  pid_t pid_ = 0;
};

TEST(Window, FceuxPlaysTheSavedRomOnNAndACopyOnXThenTheEditorTakesKeysAgain) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  const fs::path fceux = "/usr/games/fceux";
  ASSERT_EQ(access(fceux.c_str(), X_OK), 0) << "fceux is missing; scripts/setup.sh installs it";
  try {
    x.startServer();
    x.makeSample("");
    const fs::path temp = x.dir() / "tmp";
    fs::create_directories(temp);
    fs::create_directories(x.dir() / "home" / "run");
    fs::permissions(x.dir() / "home" / "run", fs::perms::owner_all);
    // Root's PATH lacks /usr/games, where Debian puts fceux: the program must look there itself.
    x.startProgram({"SAMPLE.NES"}, {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                                    {"QUARVEL_EMULATOR", ""},
                                    {"HOME", (x.dir() / "home").string()},
                                    {"XDG_RUNTIME_DIR", (x.dir() / "home" / "run").string()},
                                    {"TMPDIR", temp.string()},
                                    {"SDL_AUDIODRIVER", "dummy"}});
    x.settledShot([](const Picture& p) { return showsRaster(p, PictureHeightPx); },
                  "the Throne Room");
    EmulatorWatch emulator(x);

    // What the ROM holds after each edit is saved, from headless runs of the same keys.
    const fs::path headless = x.makeSample("headless");
    auto savedAfter = [&](const std::string& keys) {
      fs::copy_file(x.dir() / "SAMPLE.NES", headless / "SAMPLE.NES",
                    fs::copy_options::overwrite_existing);
      if (x.tool({QUARVEL_BINARY, "--headless", "--keys", keys, "SAMPLE.NES"}, headless).status !=
          3) {
        throw HarnessError{"headless run failed: " + keys};
      }
      return fileBytes(headless / "SAMPLE.NES");
    };
    const std::vector<std::uint8_t> withFirstEdit = savedAfter("+++{SPACE}S");

    // N: the map is saved, then fceux plays the ROM itself.
    x.focus();
    x.xdotool({"key", "plus", "plus", "plus", "space", "n"});
    std::vector<std::string> args = emulator.await("FCEUX");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], fceux.string());
    EXPECT_EQ(fs::path(args[1]).filename(), "SAMPLE.NES");
    EXPECT_TRUE(fileBytes(x.dir() / "SAMPLE.NES") == withFirstEdit) << "N saves before it plays";
    emulator.close();
    x.settledShot([](const Picture& p) { return showsRaster(p, PictureHeightPx); },
                  "the editor back after fceux");

    // X: fceux plays a copy holding a new edit; the ROM keeps what N saved. The paint value is
    // still 3 from before.
    const std::vector<std::uint8_t> withSecondEdit = savedAfter("+++{RIGHT}{SPACE}S");
    x.focus();
    x.xdotool({"key", "Right", "space", "x"});
    args = emulator.await("FCEUX");
    ASSERT_EQ(args.size(), 2u);
    const fs::path copy = args[1];
    EXPECT_EQ(copy.filename(), "SAMPLE.NES");
    EXPECT_EQ(copy.parent_path().parent_path(), temp);
    // The sample holds the game's start routine: the copy's new game starts at the cursor.
    std::vector<std::uint8_t> played = withSecondEdit;
    const rom::StartRoutine start = rom::startRoutineFor({rom::ThroneRoomMap, 1, 0});
    std::copy(start.begin(), start.end(), played.begin() + rom::StartRoutineOffset);
    EXPECT_TRUE(fileBytes(copy) == played) << "the copy holds the unsaved edit and the start";
    emulator.close();
    // The program removes the copy once it sees the emulator end; on a loaded machine that can
    // take a moment.
    const auto removedBy = Clock::now() + ToolTimeout;
    while (fs::exists(copy.parent_path()) && Clock::now() < removedBy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(fs::exists(copy.parent_path())) << "the copy and its folder are removed";
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fileBytes(x.dir() / "SAMPLE.NES") == withFirstEdit) << "X never writes the ROM";

    // The editor takes keys again: the next page, then ESC.
    x.settledShot([](const Picture& p) { return showsRaster(p, PictureHeightPx); },
                  "the editor back after the copy's fceux");
    x.focus();
    // The edit X played is still unsaved: ESC asks, and N ends without saving it.
    x.xdotool({"key", "Next", "Escape", "n"});
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the program did not end after ESC";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
    const std::vector<std::string> text = lines(x.log("final.txt"));
    ASSERT_GE(text.size(), 1u);
    EXPECT_NE(text[0].find("Tantegel Castle"), std::string::npos) << text[0];
  } catch (const HarnessError& e) {
    FAIL() << e.what;
  }
}

// The emulator is a script that notes its process number and sleeps. While it runs, the window is
// redrawn when resized, and closing it ends Quarvel at once, leaving the emulator running.
TEST(Window, StaysDrawnResizableAndClosableWhileTheEmulatorRuns) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  const fs::path pidFile = x.dir() / "emulator.pid";
  try {
    x.startServer();
    testing::writeSampleSideFiles(x.dir());
    testing::writeFile((x.dir() / "GAME.NES").string(),
                       testing::makeFixtureRom(rom::RomEdition::DragonWarrior));
    const fs::path emulator = x.dir() / "emulator.sh";
    std::ofstream(emulator) << "#!/bin/sh\necho $$ > " << pidFile << ".new\nmv " << pidFile
                            << ".new " << pidFile << "\nexec sleep 120\n";
    fs::permissions(emulator, fs::perms::owner_all);
    x.startProgram({"GAME"}, {{"QUARVEL_EMULATOR", emulator.string()}});
    x.settledShot([](const Picture& p) { return anyLit(p); }, "the map");
    x.focus();
    x.xdotool({"type", "N"});
    const auto until = Clock::now() + ToolTimeout;
    while (!fs::exists(pidFile) && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(pidFile)) << "the emulator did not start; " << x.log("quarvel.log");

    // At 1000x700 the 640x480 picture is drawn once, centred: nothing left of x = 180.
    x.xdotool({"windowsize", x.windowId(), "1000", "700"});
    x.settledShot(
        [](const Picture& p) {
          if (!sized(p, 1000, 700) || !anyLit(p)) return false;
          for (int y = 0; y < p.height; ++y) {
            for (int xPx = 0; xPx < 180; ++xPx) {
              if (p.at(xPx, y) != 0) return false;
            }
          }
          return true;
        },
        "the picture redrawn for the new size");

    x.closeLikeAWindowManager();
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the window could not be closed while the emulator ran";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
  } catch (const HarnessError& e) {
    ADD_FAILURE() << e.what;
  }
  std::ifstream pidText(pidFile);
  pid_t pid = 0;
  if (pidText >> pid && pid > 0) {
    EXPECT_EQ(kill(pid, 0), 0) << "the emulator was left running";
    kill(pid, SIGKILL);
  }
}

// Test play's copy belongs to the emulator while it runs: closing the window then ends Quarvel,
// leaves the folder with the copy, and names it on standard error.
TEST(Window, ClosingTheWindowDuringTestPlayLeavesTheCopyToTheEmulator) {
  WindowSession x;
  ASSERT_TRUE(x.hasTools());
  const fs::path pidFile = x.dir() / "emulator.pid";
  const fs::path copyFile = x.dir() / "copy.txt";
  const fs::path temp = x.dir() / "tmp";
  try {
    x.startServer();
    fs::create_directory(temp);
    testing::writeSampleSideFiles(x.dir());
    testing::writeFile((x.dir() / "GAME.NES").string(),
                       testing::makeFixtureRom(rom::RomEdition::DragonWarrior));
    const fs::path emulator = x.dir() / "emulator.sh";
    std::ofstream(emulator) << "#!/bin/sh\necho \"$1\" > " << copyFile << "\necho $$ > " << pidFile
                            << ".new\nmv " << pidFile << ".new " << pidFile << "\nexec sleep 120\n";
    fs::permissions(emulator, fs::perms::owner_all);
    x.startProgram({"GAME"}, {{"QUARVEL_EMULATOR", emulator.string()}, {"TMPDIR", temp.string()}});
    x.settledShot([](const Picture& p) { return anyLit(p); }, "the map");
    x.focus();
    x.xdotool({"type", "X"});
    const auto until = Clock::now() + ToolTimeout;
    while (!fs::exists(pidFile) && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(pidFile)) << "the emulator did not start; " << x.log("quarvel.log");
    std::string copy;
    std::getline(std::ifstream(copyFile), copy);

    x.closeLikeAWindowManager();
    const std::optional<int> status = x.program().waitFor(ToolTimeout);
    ASSERT_TRUE(status.has_value()) << "the window could not be closed while the emulator ran";
    EXPECT_EQ(*status, 0) << x.log("quarvel.log");
    EXPECT_TRUE(fs::exists(copy)) << copy << " was removed under the running emulator";
    const fs::path folder = fs::path(copy).parent_path();
    EXPECT_NE(x.log("quarvel.log").find(folder.string()), std::string::npos)
        << x.log("quarvel.log");
    fs::remove_all(folder);
  } catch (const HarnessError& e) {
    ADD_FAILURE() << e.what;
  }
  std::ifstream pidText(pidFile);
  pid_t pid = 0;
  if (pidText >> pid && pid > 0) kill(pid, SIGKILL);
}

}  // namespace
}  // namespace quarvel::platform
