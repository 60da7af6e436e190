// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The program window: freeglut for the window and its keys, OpenGL (entry points through GLEW)
// to show the raster. The program polls, so events are pulled with glutMainLoopEvent from
// pumpEvents; the GLUT callbacks only note what happened and never throw.
#include <GL/glew.h>
// GLEW must come before any other GL header.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/glut_keys.hpp"
#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "platform/pointer.hpp"
#include "platform/window.hpp"
#include "platform/window_frame.hpp"

namespace quarvel::platform {
namespace {

// After this long without input or a new frame the window counts as idle: pumpEvents then
// waits for the X connection, up to IdleWaitMs, instead of returning at once. A key still
// arrives without delay, and an idle program no longer wakes a thousand times a second.
constexpr auto IdleAfter = std::chrono::milliseconds(250);
constexpr int IdleWaitMs = 50;

constexpr int TextureHeightPx = PictureHeightPx;
// freeglut reports the wheel as buttons past the three real ones when no wheel callback is set.
constexpr int WheelUpButton = 3;
constexpr int WheelDownButton = 4;

// What the callbacks saw since the last pumpEvents. There is one window, so one record.
struct WindowEvents {
  std::vector<Event> events;
  bool repaint = false;
  bool closed = false;
  bool toggleFullScreen = false;
  int widthPx = 0;
  int heightPx = 0;
  // The height of the raster shown, for pointer positions.
  int rasterHeightPx = TextScreenHeightPx;
  bool leftHeld = false;
  // The screen point of the last click or drag while the left button is held; nothing before
  // the press or while the pointer is off the raster.
  std::optional<ScreenPoint> strokeAt;
  // Shift was held when the left button went down: the stroke selects a block.
  bool shiftStroke = false;
};

WindowEvents Events;

Modifiers heldModifiers() {
  const int held = glutGetModifiers();
  Modifiers modifiers;
  modifiers.shift = (held & GLUT_ACTIVE_SHIFT) != 0;
  modifiers.ctrl = (held & GLUT_ACTIVE_CTRL) != 0;
  modifiers.alt = (held & GLUT_ACTIVE_ALT) != 0;
  return modifiers;
}

void onKeyboard(unsigned char key, int, int) {
  Events.events.push_back(eventOfWindowCharacter(key, heldModifiers()));
}

void onSpecial(int key, int, int) {
  // F11 belongs to the window, not to the program.
  if (key == GLUT_KEY_F11) {
    Events.toggleFullScreen = true;
    return;
  }
  if (auto event = eventOfSpecialKey(key, heldModifiers())) Events.events.push_back(*event);
}

std::optional<ScreenPoint> screenPointOf(int x, int y) {
  return rasterPointAt(Events.widthPx, Events.heightPx, ScreenWidthPx, Events.rasterHeightPx, x, y);
}

void onMouse(int button, int state, int x, int y) {
  const bool down = state == GLUT_DOWN;
  if (button == GLUT_LEFT_BUTTON) {
    Events.leftHeld = down;
    Events.strokeAt.reset();
    Events.shiftStroke = down && (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0;
  }
  if (!down) return;
  const std::optional<ScreenPoint> at = screenPointOf(x, y);
  if (!at) return;
  PointerEvent event{PointerAction::Click, *at, *at};
  if (button == GLUT_LEFT_BUTTON) {
    Events.strokeAt = at;
  } else if (button == GLUT_RIGHT_BUTTON) {
    event.action = PointerAction::RightClick;
  } else if (button == WheelUpButton) {
    event.action = PointerAction::WheelUp;
  } else if (button == WheelDownButton) {
    event.action = PointerAction::WheelDown;
  } else {
    return;
  }
  Events.events.push_back(pointerEvent(event));
}

// Motion with a button held. A drag runs from the last point of the stroke; one that comes back
// onto the raster starts again where it came back.
void onMotion(int x, int y) {
  if (!Events.leftHeld) return;
  const std::optional<ScreenPoint> at = screenPointOf(x, y);
  if (!at) {
    Events.strokeAt.reset();
    return;
  }
  if (Events.strokeAt == at) return;
  const PointerAction action = Events.shiftStroke ? PointerAction::ShiftDrag : PointerAction::Drag;
  Events.events.push_back(pointerEvent({action, *at, Events.strokeAt.value_or(*at)}));
  Events.strokeAt = at;
}

void onDisplay() {
  Events.repaint = true;
}

void onReshape(int width, int height) {
  Events.widthPx = width;
  Events.heightPx = height;
  Events.repaint = true;
}

void onClose() {
  Events.closed = true;
}

// The close button reaches the program as the window manager's WM_DELETE_WINDOW message. Taken
// from the queue before freeglut sees it, the window stays open and the close becomes a key, so
// the program can ask about unsaved work first; the other client messages go back in order.
bool takeCloseRequest() {
  ::Display* x = glXGetCurrentDisplay();
  if (x == nullptr) return false;
  const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", True);
  if (deleteWindow == None) return false;
  bool taken = false;
  std::vector<XEvent> others;
  XEvent event{};
  while (XCheckTypedEvent(x, ClientMessage, &event)) {
    if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
      taken = true;
    } else {
      others.push_back(event);
    }
  }
  for (auto it = others.rbegin(); it != others.rend(); ++it) XPutBackEvent(x, &*it);
  return taken;
}

// freeglut carries on after a fatal error once this returns, into a crash; so it never returns.
[[noreturn]] void onGlutError(const char* format, va_list args) {
  std::fputs("quarvel: cannot show the window: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  std::exit(EXIT_FAILURE);
}

// Without an X display there is no window to open; scripted runs have their own way.
void requireDisplay() {
  ::Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fputs("cannot open a window: no display (use --headless for scripted runs)\n", stderr);
    std::exit(EXIT_FAILURE);
  }
  XCloseDisplay(x);
}

[[noreturn]] void failWindow(const char* what) {
  std::fprintf(stderr, "quarvel: cannot show the window: %s\n", what);
  std::exit(EXIT_FAILURE);
}

// What the last frame showed; a new frame is drawn only when one of these differs.
struct ShownState {
  std::uint64_t revision = 0;
  ScreenMode mode = ScreenMode::Text;
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool operator==(const ShownState&) const = default;
};

ShownState shownStateOf(const Screen& screen) {
  return {screen.revision, screen.mode, screen.cursorVisible, screen.cursorRow,
          screen.cursorColumn};
}

class GlutDisplay final : public Display {
 public:
  GlutDisplay(int& argc, char** argv) {
    // freeglut cannot be started twice in one process, even after glutExit.
    static bool started = false;
    if (!started) {
      requireDisplay();
      glutInitErrorFunc(onGlutError);
      glutInit(&argc, argv);
      started = true;
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const int scale = initialWindowScale(screenWidth, screenHeight);
    const int width = ScreenWidthPx * scale;
    const int height = PictureHeightPx * scale;
    glutInitWindowSize(width, height);
    glutInitWindowPosition(std::max(0, (screenWidth - width) / 2),
                           std::max(0, (screenHeight - height) / 2));
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    Events = WindowEvents{};
    Events.widthPx = width;
    Events.heightPx = height;
    window_ = glutCreateWindow(WindowTitle);
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecial);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutCloseFunc(onClose);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);

    if (glewInit() != GLEW_OK) failWindow("the OpenGL entry points could not be loaded");
    // Packed BGRA pixels and edge clamping are OpenGL 1.2.
    if (!GLEW_VERSION_1_2) failWindow("OpenGL 1.2 or later is needed");

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ScreenWidthPx, TextureHeightPx, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (::Display* x = glXGetCurrentDisplay()) xConnection_ = ConnectionNumber(x);
    lastActivity_ = std::chrono::steady_clock::now();
  }

  ~GlutDisplay() override {
    if (Events.closed) return;
    glDeleteTextures(1, &texture_);
    glutDestroyWindow(window_);
    // Lets freeglut carry out the destruction it queued.
    glutMainLoopEvent();
  }

  GlutDisplay(const GlutDisplay&) = delete;
  GlutDisplay& operator=(const GlutDisplay&) = delete;

  void present(const Screen& screen) override {
    if (Events.closed) return;
    const ShownState now = shownStateOf(screen);
    if (hasFrame_ && now == shown_) {
      if (Events.repaint) draw();
      return;
    }
    expandFrame(screen, frame_);
    rasterHeightPx_ = screenHeightPx(screen);
    Events.rasterHeightPx = rasterHeightPx_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, ScreenWidthPx, rasterHeightPx_, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, frame_.data());
    shown_ = now;
    hasFrame_ = true;
    lastActivity_ = std::chrono::steady_clock::now();
    draw();
  }

  void pumpEvents(std::deque<Event>& events) override {
    takeCloseRequests();
    if (!Events.closed) glutMainLoopEvent();
    if (!Events.closed && Events.events.empty() && !Events.repaint && !Events.toggleFullScreen) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastActivity_ > IdleAfter) {
        // glutMainLoopEvent has read everything queued and flushed the requests, so waiting on
        // the socket misses nothing. Without a socket (-1) this is a plain pause.
        pollfd connection{xConnection_, POLLIN, 0};
        if (poll(&connection, 1, IdleWaitMs) > 0) {
          takeCloseRequests();
          glutMainLoopEvent();
        }
      }
    }
    if (!Events.events.empty() || Events.repaint || Events.closed || Events.toggleFullScreen) {
      lastActivity_ = std::chrono::steady_clock::now();
    }
    events.insert(events.end(), Events.events.begin(), Events.events.end());
    Events.events.clear();
    if (Events.closed) throw ProgramEnd{0};
    if (Events.toggleFullScreen) {
      Events.toggleFullScreen = false;
      if (glutGet(GLUT_FULL_SCREEN)) {
        glutLeaveFullScreen();
      } else {
        glutFullScreen();
      }
    }
    if (Events.repaint && hasFrame_) draw();
  }

  void setTitle(const std::string& title) override {
    glutSetWindow(window_);
    glutSetWindowTitle(title.c_str());
  }

  bool hasLiveKeys() const override { return true; }

 private:
  // A close box clicked while a screen asks before closing becomes its key; at any other time it
  // ends the program at once, as the window manager's close does.
  void takeCloseRequests() {
    if (Events.closed || !takeCloseRequest()) return;
    if (!closeIsKey) throw ProgramEnd{0};
    Events.events.push_back(keyEvent(Key::CloseWindow));
  }

  void draw() {
    Events.repaint = false;
    const int width = Events.widthPx;
    const int height = Events.heightPx;
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (width > 0 && height > 0) {
      const PixelRect place = placeRaster(width, height, ScreenWidthPx, rasterHeightPx_);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // Window pixels, y downwards like the raster.
      glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      const auto left = static_cast<GLfloat>(place.x);
      const auto top = static_cast<GLfloat>(place.y);
      const auto right = static_cast<GLfloat>(place.x + place.width);
      const auto bottom = static_cast<GLfloat>(place.y + place.height);
      const auto usedRows = static_cast<GLfloat>(rasterHeightPx_) / TextureHeightPx;
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glBegin(GL_QUADS);
      glTexCoord2f(0.0f, 0.0f);
      glVertex2f(left, top);
      glTexCoord2f(1.0f, 0.0f);
      glVertex2f(right, top);
      glTexCoord2f(1.0f, usedRows);
      glVertex2f(right, bottom);
      glTexCoord2f(0.0f, usedRows);
      glVertex2f(left, bottom);
      glEnd();
    }
    glutSwapBuffers();
  }

  int window_ = 0;
  int xConnection_ = -1;
  std::chrono::steady_clock::time_point lastActivity_;
  GLuint texture_ = 0;
  std::vector<std::uint32_t> frame_ =
      std::vector<std::uint32_t>(static_cast<std::size_t>(ScreenWidthPx * TextureHeightPx));
  int rasterHeightPx_ = TextScreenHeightPx;
  ShownState shown_;
  bool hasFrame_ = false;
};

}  // namespace

std::unique_ptr<Display> makeWindowDisplay(int& argc, char** argv) {
  return std::make_unique<GlutDisplay>(argc, argv);
}

}  // namespace quarvel::platform
