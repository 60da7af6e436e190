// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/fiber.hpp"

#include <sys/mman.h>

#include <boost/context/detail/fcontext.hpp>
#include <cstddef>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUARVEL_ADDRESS_SANITIZER 1
#endif
#if defined(QUARVEL_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace quarvel::platform {

// The memory of a fiber's stack, mapped on demand, below it a page range that faults on use so
// that an overflow stops the program rather than writing past the stack.
class FiberStack {
 public:
  static constexpr std::size_t Bytes = std::size_t{8} << 20;
  static constexpr std::size_t GuardBytes = std::size_t{64} << 10;

  FiberStack() {
    void* mapped = ::mmap(nullptr, Bytes + GuardBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<std::byte*>(mapped);
    ::mprotect(base_, GuardBytes, PROT_NONE);
  }
  ~FiberStack() { ::munmap(base_, Bytes + GuardBytes); }
  FiberStack(const FiberStack&) = delete;
  FiberStack& operator=(const FiberStack&) = delete;

  std::byte* bottom() const { return base_ + GuardBytes; }

 private:
  std::byte* base_ = nullptr;
};

namespace fcontext = boost::context::detail;

// The machine's stack switch is the library's: each jump hands back where the other side stopped.
struct Fiber::Switch {
  fcontext::fcontext_t fiber = nullptr;
  fcontext::fcontext_t resumer = nullptr;
  void (*entry)() = nullptr;

  void prepare(std::byte* bottom, std::size_t bytes, void (*fiberEntry)()) {
    entry = fiberEntry;
    fiber = fcontext::make_fcontext(bottom + bytes, bytes, &start);
  }
  void toFiber() { fiber = fcontext::jump_fcontext(fiber, this).fctx; }
  void toResumer() { resumer = fcontext::jump_fcontext(resumer, this).fctx; }

  // The first jump into a fiber lands here; its entry never returns, as the fiber is not resumed
  // after it finished.
  static void start(fcontext::transfer_t from) {
    auto* self = static_cast<Switch*>(from.data);
    self->resumer = from.fctx;
    self->entry();
    std::terminate();
  }
};

namespace {

Fiber* running = nullptr;

// Stacks of fibers that ended, for the next ones.
constexpr std::size_t SpareStacksKept = 4;
std::vector<std::unique_ptr<FiberStack>>& spareStacks() {
  static std::vector<std::unique_ptr<FiberStack>> spare;
  return spare;
}

void startSwitch([[maybe_unused]] void** fakeStackSave, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#if defined(QUARVEL_ADDRESS_SANITIZER)
  __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#endif
}

void finishSwitch([[maybe_unused]] void* fakeStackSave, [[maybe_unused]] const void** oldBottom,
                  [[maybe_unused]] std::size_t* oldSize) {
#if defined(QUARVEL_ADDRESS_SANITIZER)
  __sanitizer_finish_switch_fiber(fakeStackSave, oldBottom, oldSize);
#endif
}

// A stack used before may hold the sanitizer's marks of frames that never returned.
void forgetStackMarks([[maybe_unused]] std::byte* bottom, [[maybe_unused]] std::size_t bytes) {
#if defined(QUARVEL_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(bottom, bytes);
#endif
}

}  // namespace

Fiber::Fiber(Body body, void* context)
    : body_(body), context_(context), switch_(std::make_unique<Switch>()) {
  std::vector<std::unique_ptr<FiberStack>>& spare = spareStacks();
  if (spare.empty()) {
    stack_ = std::make_unique<FiberStack>();
  } else {
    stack_ = std::move(spare.back());
    spare.pop_back();
    forgetStackMarks(stack_->bottom(), FiberStack::Bytes);
  }
  switch_->prepare(stack_->bottom(), FiberStack::Bytes, &Fiber::enter);
}

Fiber::~Fiber() {
  if (state_ == State::Suspended) {
    unwinding_ = true;
    resumer_ = running;
    running = this;
    state_ = State::Running;
    switchToFiber();
    running = resumer_;
  }
  std::vector<std::unique_ptr<FiberStack>>& spare = spareStacks();
  if (state_ != State::Running && spare.size() < SpareStacksKept) {
    spare.push_back(std::move(stack_));
  }
}

void Fiber::resume() {
  if (state_ == State::Running || state_ == State::Finished) {
    throw std::logic_error("a fiber resumed while it runs or after it ended");
  }
  resumer_ = running;
  running = this;
  state_ = State::Running;
  switchToFiber();
  running = resumer_;
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void Fiber::suspend() {
  Fiber* self = running;
  if (self == nullptr) throw std::logic_error("suspend called outside a fiber");
  self->state_ = State::Suspended;
  self->switchToResumer(false);
  if (self->unwinding_) throw Unwinding{};
}

Fiber* Fiber::current() {
  return running;
}

void Fiber::enter() {
  Fiber* self = running;
  finishSwitch(nullptr, &self->resumerStackBottom_, &self->resumerStackSize_);
  try {
    self->body_(self->context_);
  } catch (const Unwinding&) {
    // Unwound by the destructor: nothing goes back.
  } catch (...) {
    self->thrown_ = std::current_exception();
  }
  self->state_ = State::Finished;
  self->switchToResumer(true);
}

void Fiber::switchToFiber() {
  void* fakeStack = nullptr;
  startSwitch(&fakeStack, stack_->bottom(), FiberStack::Bytes);
  switch_->toFiber();
  finishSwitch(fakeStack, nullptr, nullptr);
}

void Fiber::switchToResumer(bool finishing) {
  startSwitch(finishing ? nullptr : &fakeStack_, resumerStackBottom_, resumerStackSize_);
  switch_->toResumer();
  finishSwitch(fakeStack_, &resumerStackBottom_, &resumerStackSize_);
}

}  // namespace quarvel::platform
