// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Code run on a stack of its own, which can stop part-way and go on later from where it stopped.
// The screen loop runs each screen's code on one, so that a report raised deep inside that code
// can wait for its answer as a screen on the loop: the loop stays the one place that waits for
// events, and the code goes on where it stopped once the answer came.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>

namespace quarvel::platform {

class FiberStack;

class Fiber {
 public:
  using Body = void (*)(void* context);
  // What suspend throws inside a fiber that is being destroyed; a body that catches every
  // exception must let it through.
  struct Unwinding {};

  // The body is called with `context` when the fiber is first resumed.
  Fiber(Body body, void* context);
  // A fiber destroyed while it is suspended is unwound first: its objects are destroyed as if
  // an exception had left it.
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the body from its start, or from where it suspended, until it suspends or ends; what
  // the body threw is thrown again here.
  void resume();
  bool finished() const { return state_ == State::Finished; }

  // From inside a fiber's body: back to where it was resumed, until it is resumed again.
  static void suspend();
  // The fiber whose body runs now, or none.
  static Fiber* current();

 private:
  enum class State { Ready, Running, Suspended, Finished };

  // Where the fiber and its resumer stopped, as the machine changes stacks (fiber.cpp).
  struct Switch;

  static void enter();
  void switchToFiber();
  void switchToResumer(bool finishing);

  Body body_;
  void* context_;
  std::unique_ptr<FiberStack> stack_;
  std::unique_ptr<Switch> switch_;
  State state_ = State::Ready;
  // Set while the destructor unwinds a suspended fiber: suspend then throws Unwinding.
  bool unwinding_ = false;
  std::exception_ptr thrown_;
  Fiber* resumer_ = nullptr;
  // The stack the fiber was resumed from and the address sanitizer's note of its own frames,
  // for the sanitizer's bookkeeping of stack switches.
  const void* resumerStackBottom_ = nullptr;
  std::size_t resumerStackSize_ = 0;
  void* fakeStack_ = nullptr;
};

}  // namespace quarvel::platform
