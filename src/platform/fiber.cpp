// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/fiber.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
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

#if defined(__x86_64__)
// quarvel_switch_stack(from, to): pushes the registers a call must keep and the SSE and x87
// control words on the running stack, stores the stack pointer in *from, takes `to` as the stack
// pointer and pops the same from there. quarvel_start_fiber: where a new fiber's first switch
// returns to; it calls the entry left in r13 and never returns. The C library's swapcontext would
// do as well, but it makes a system call for the signal mask at every switch and the address
// sanitizer warns about it.
asm(R"(
    .text
    .p2align 4
    .globl quarvel_switch_stack
    .hidden quarvel_switch_stack
    .type quarvel_switch_stack,@function
quarvel_switch_stack:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size quarvel_switch_stack, .-quarvel_switch_stack

    .p2align 4
    .globl quarvel_start_fiber
    .hidden quarvel_start_fiber
    .type quarvel_start_fiber,@function
quarvel_start_fiber:
    .cfi_startproc
    .cfi_undefined rip
    callq *%r13
    ud2
    .cfi_endproc
    .size quarvel_start_fiber, .-quarvel_start_fiber
)");
extern "C" void quarvel_switch_stack(void** from, void* to);
extern "C" void quarvel_start_fiber();
#else
#include <ucontext.h>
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

#if defined(__x86_64__)

struct Fiber::Switch {
  void* fiber = nullptr;
  void* resumer = nullptr;

  // The stack as quarvel_switch_stack leaves it, under a top aligned to 16 bytes: the control
  // words, r15, r14, r13 (the entry), r12, rbx, rbp, and the return into quarvel_start_fiber,
  // which then calls the entry as a call would, on a stack aligned to 16 bytes.
  void prepare(std::byte* bottom, std::size_t bytes, void (*entry)()) {
    constexpr std::uintptr_t Alignment = 16;
    constexpr std::size_t SavedWords = 8;
    auto top = (reinterpret_cast<std::uintptr_t>(bottom + bytes) & ~(Alignment - 1)) - Alignment;
    auto* words = reinterpret_cast<std::uintptr_t*>(top) - SavedWords;
    std::uint32_t sse = 0;
    std::uint16_t x87 = 0;
    asm volatile("stmxcsr %0" : "=m"(sse));
    asm volatile("fnstcw %0" : "=m"(x87));
    words[0] = 0;
    std::memcpy(&words[0], &sse, sizeof sse);
    std::memcpy(reinterpret_cast<std::byte*>(&words[0]) + sizeof sse, &x87, sizeof x87);
    words[1] = words[2] = words[4] = words[5] = words[6] = 0;
    words[3] = reinterpret_cast<std::uintptr_t>(entry);
    words[7] = reinterpret_cast<std::uintptr_t>(&quarvel_start_fiber);
    fiber = words;
  }
  void toFiber() { quarvel_switch_stack(&resumer, fiber); }
  void toResumer() { quarvel_switch_stack(&fiber, resumer); }
};

#else

struct Fiber::Switch {
  ucontext_t fiber;
  ucontext_t resumer;

  void prepare(std::byte* bottom, std::size_t bytes, void (*entry)()) {
    ::getcontext(&fiber);
    fiber.uc_stack.ss_sp = bottom;
    fiber.uc_stack.ss_size = bytes;
    fiber.uc_link = nullptr;
    ::makecontext(&fiber, entry, 0);
  }
  void toFiber() { ::swapcontext(&resumer, &fiber); }
  void toResumer() { ::swapcontext(&fiber, &resumer); }
};

#endif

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
