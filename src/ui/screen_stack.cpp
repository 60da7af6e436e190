// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/screen_stack.hpp"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/fiber.hpp"
#include "ui/help_screen.hpp"

namespace quarvel::ui {
namespace {

// One call of a screen's code and what it gave.
struct ScreenCode {
  enum class Call { Start, Draw, Event, Timeout, Return, Help };

  void run(platform::Platform& p, ui::Session& s) {
    switch (call) {
      case Call::Start:
        step = screen->start(p, s);
        break;
      case Call::Draw:
        screen->draw(p, s);
        break;
      case Call::Event:
        step = screen->onEvent(p, s, event);
        break;
      case Call::Timeout:
        step = screen->onTimeout(p, s);
        break;
      case Call::Return:
        step = screen->onReturn(p, s, *closed);
        break;
      case Call::Help:
        step = openOver(makeKeyHelpScreen(p, s, screen->helpTitle(), screen->keys()));
        break;
    }
  }

  Call call = Call::Draw;
  ModalScreen* screen = nullptr;
  platform::Event event;
  // For Return: the screen that closed, kept until the opener's code is done with it.
  std::unique_ptr<ModalScreen> closed;
  ScreenStep step;
  // The screen the code awaited, handed back to it when it closed.
  std::unique_ptr<ModalScreen> awaited;
};

// A fiber that runs one ScreenCode after another, stopping after each. When the code awaits a
// screen, the worker stops inside it until that screen closes, and the loop takes another worker
// meanwhile.
class Worker {
 public:
  Worker(platform::Platform& p, ui::Session& s) : p_(p), s_(s), fiber_(&serve, this) {}

  // Runs `code` until it is done or awaits a screen; false when it awaits one.
  bool run(ScreenCode code) {
    code_ = std::move(code);
    return resume();
  }
  // Goes on with the code after the screen it awaited closed; false when it awaits another.
  bool resume() {
    done_ = false;
    fiber_.resume();
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return done_;
  }
  ScreenCode& code() { return code_; }
  bool runs() const { return platform::Fiber::current() == &fiber_; }

 private:
  static void serve(void* self) { static_cast<Worker*>(self)->serve(); }
  void serve() {
    for (;;) {
      try {
        code_.run(p_, s_);
      } catch (const platform::Fiber::Unwinding&) {
        throw;
      } catch (...) {
        thrown_ = std::current_exception();
      }
      done_ = true;
      platform::Fiber::suspend();
    }
  }

  platform::Platform& p_;
  ui::Session& s_;
  ScreenCode code_;
  bool done_ = false;
  std::exception_ptr thrown_;
  platform::Fiber fiber_;
};

class ScreenLoop;
// The loop whose screens' code runs now: awaitScreen reaches it from code deep inside a screen.
ScreenLoop* runningLoop = nullptr;

class ScreenLoop {
 public:
  ScreenLoop(platform::Platform& p, ui::Session& s, ModalScreen& first)
      : p_(p), s_(s), outer_(runningLoop) {
    levels_.emplace_back(first, nullptr);
    runningLoop = this;
  }

  ~ScreenLoop() {
    // After an exception (the program ending) the code stopped in awaitScreen is unwound, the
    // top screen's first, as it would have been on one stack.
    while (!levels_.empty()) {
      Level level = std::move(levels_.back());
      levels_.pop_back();
      level.awaiting.reset();
    }
    runningLoop = outer_;
  }

  ScreenLoop(const ScreenLoop&) = delete;
  ScreenLoop& operator=(const ScreenLoop&) = delete;

  void run() {
    platform::Platform& p = p_;
    // A caller that takes the close box itself passes it on to every screen it runs.
    const bool callerTakesClose = p.display->closeIsKey;
    while (!levels_.empty()) {
      Level& top = levels_.back();
      if (!top.started) {
        top.started = true;
        runCode(ScreenCode::Call::Start, *top.screen);
        continue;
      }
      if (!top.drawn) {
        runCode(ScreenCode::Call::Draw, *top.screen);
        continue;
      }
      ModalScreen& screen = *top.screen;
      const std::optional<platform::Deadline> deadline = screen.deadline();
      p.display->closeIsKey = callerTakesClose || screen.takesWindowClose();
      const std::optional<platform::Event> event =
          deadline ? platform::waitEventUntil(p, *deadline) : platform::waitEvent(p);
      p.display->closeIsKey = callerTakesClose;
      top.drawn = false;
      if (!event) {
        runCode(ScreenCode::Call::Timeout, screen);
      } else if (event->key == platform::Key::F1 && !screen.keys().empty()) {
        runCode(ScreenCode::Call::Help, screen);
      } else {
        runCode(ScreenCode::Call::Event, screen, *event);
      }
    }
  }

  std::unique_ptr<ModalScreen> await(std::unique_ptr<ModalScreen> screen) {
    Worker* worker = running_;
    if (worker == nullptr || !worker->runs()) {
      throw std::logic_error("a screen awaited outside the code of a screen");
    }
    ModalScreen& shown = *screen;
    levels_.emplace_back(shown, std::move(screen));
    platform::Fiber::suspend();
    return std::move(worker->code().awaited);
  }

 private:
  struct Level {
    Level(ModalScreen& shown, std::unique_ptr<ModalScreen> owning)
        : screen(&shown), owned(std::move(owning)) {}

    ModalScreen* screen;
    // Null for the first screen, which the caller owns.
    std::unique_ptr<ModalScreen> owned;
    // The code that awaits this screen, stopped until it closes.
    std::unique_ptr<Worker> awaiting;
    bool started = false;
    // Drawn since its last event.
    bool drawn = false;
  };

  void runCode(ScreenCode::Call call, ModalScreen& screen, const platform::Event& event = {},
               std::unique_ptr<ModalScreen> closed = nullptr) {
    std::unique_ptr<Worker> worker = idle_ ? std::move(idle_) : std::make_unique<Worker>(p_, s_);
    ScreenCode code;
    code.call = call;
    code.screen = &screen;
    code.event = event;
    code.closed = std::move(closed);
    finish(std::move(worker), [&](Worker& w) { return w.run(std::move(code)); });
  }

  // Runs the worker's code with `go` until it is done, then takes its step; or until it awaits a
  // screen, on which it then waits.
  template <typename Go>
  void finish(std::unique_ptr<Worker> worker, Go go) {
    Worker* const outer = std::exchange(running_, worker.get());
    platform::Platform& p = p_;
    ++p.screenCodeDepth;
    bool done = false;
    try {
      done = go(*worker);
    } catch (...) {
      --p.screenCodeDepth;
      running_ = outer;
      throw;
    }
    --p.screenCodeDepth;
    running_ = outer;
    if (!done) {
      levels_.back().awaiting = std::move(worker);
      return;
    }
    ScreenCode& code = worker->code();
    const bool drew = code.call == ScreenCode::Call::Draw;
    ScreenStep step = std::move(code.step);
    code = ScreenCode();
    if (!idle_) idle_ = std::move(worker);
    worker.reset();
    if (drew) {
      levels_.back().drawn = true;
      return;
    }
    take(std::move(step));
  }

  // The step the top screen's code gave. A screen that closes hands its opener the next step:
  // the opener may close or open again. A screen awaited goes back to the code that awaits it.
  void take(ScreenStep step) {
    if (step.opened) {
      ModalScreen& shown = *step.opened;
      levels_.emplace_back(shown, std::move(step.opened));
      return;
    }
    if (!step.close) return;
    Level closed = std::move(levels_.back());
    levels_.pop_back();
    if (closed.awaiting) {
      closed.awaiting->code().awaited = std::move(closed.owned);
      finish(std::move(closed.awaiting), [](Worker& w) { return w.resume(); });
      return;
    }
    if (levels_.empty()) return;
    runCode(ScreenCode::Call::Return, *levels_.back().screen, {}, std::move(closed.owned));
  }

  platform::Platform& p_;
  ui::Session& s_;
  ScreenLoop* outer_;
  std::vector<Level> levels_;
  // The worker whose code runs now, and one that waits for the next code.
  Worker* running_ = nullptr;
  std::unique_ptr<Worker> idle_;
};

// The bottom screen of runScreens(p, s, open): opens what `open` makes at once and closes with it.
class OpeningScreen final : public ModalScreen {
 public:
  explicit OpeningScreen(const OpenScreen& open) : open_(open) {}
  ScreenStep start(platform::Platform& p, ui::Session& s) override {
    std::unique_ptr<ModalScreen> opened = open_(p, s);
    return opened ? openOver(std::move(opened)) : closeScreen();
  }
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event&) override {
    return stayOnScreen();
  }
  ScreenStep onReturn(platform::Platform&, ui::Session&, ModalScreen&) override {
    return closeScreen();
  }

 private:
  const OpenScreen& open_;
};

}  // namespace

void runScreens(platform::Platform& p, ui::Session& s, ModalScreen& first) {
  ScreenLoop loop(p, s, first);
  loop.run();
}

void runScreens(platform::Platform& p, ui::Session& s, const OpenScreen& open) {
  OpeningScreen first(open);
  runScreens(p, s, first);
}

std::unique_ptr<ModalScreen> awaitScreen(std::unique_ptr<ModalScreen> screen) {
  if (runningLoop == nullptr) throw std::logic_error("a screen awaited with no screen loop");
  return runningLoop->await(std::move(screen));
}

}  // namespace quarvel::ui
