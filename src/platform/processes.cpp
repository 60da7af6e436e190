// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/processes.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"

extern char** environ;

namespace quarvel::platform {
namespace {

// How often the window is looked after while another program runs.
constexpr int WaitPollMs = 20;

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's own name, short enough for a line of the screen.
std::string shortName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// One line for how a program ended, or nothing when it ended well.
std::optional<std::string> endReason(const std::string& path, int status) {
  const std::string who = shortName(path);
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return who + " ended with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return who + " stopped by signal " + std::to_string(WTERMSIG(status)) + " (" +
           ::strsignal(WTERMSIG(status)) + ")";
  }
  return who + " ended abnormally";
}

constexpr std::array<int, 3> EndingSignalNumbers = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t CaughtSignal = 0;
std::array<struct sigaction, EndingSignalNumbers.size()> KeptActions{};

extern "C" void noteEndingSignal(int number) {
  CaughtSignal = number;
}

std::string endingSignalReason() {
  return "Quarvel was asked to end by signal " + std::to_string(CaughtSignal);
}

}  // namespace

EndingSignals::EndingSignals() {
  CaughtSignal = 0;
  struct sigaction action {};
  action.sa_handler = noteEndingSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for the program returns with EINTR.
  action.sa_flags = 0;
  for (std::size_t k = 0; k < EndingSignalNumbers.size(); ++k) {
    ::sigaction(EndingSignalNumbers[k], nullptr, &KeptActions[k]);
    // A signal the program was started ignoring (as nohup does) stays ignored.
    if (KeptActions[k].sa_handler != SIG_IGN) ::sigaction(EndingSignalNumbers[k], &action, nullptr);
  }
}

EndingSignals::~EndingSignals() {
  for (std::size_t k = 0; k < EndingSignalNumbers.size(); ++k) {
    ::sigaction(EndingSignalNumbers[k], &KeptActions[k], nullptr);
  }
}

int EndingSignals::caught() const {
  return CaughtSignal;
}

void EndingSignals::endAsCaught() {
  const int number = CaughtSignal;
  for (int signal : EndingSignalNumbers) std::signal(signal, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

std::optional<std::string> findProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string wanted(name);
  if (wanted.find('/') != std::string::npos) {
    if (isExecutableFile(wanted)) return wanted;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + wanted;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> runProgramAndWait(Platform& platform, const std::string& path,
                                             std::string_view argument) {
  std::string program = path;
  std::string arg(argument);
  // The argument is handed over as one argv entry: no shell sees it.
  std::vector<char*> argv = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (CaughtSignal != 0) return endingSignalReason();
  if (const int failed =
          ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
      failed != 0) {
    return shortName(path) + " could not be started: " + std::strerror(failed);
  }
  present(platform);
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, platform.display->hasLiveKeys() ? WNOHANG : 0);
    if (ended == pid) return endReason(path, status);
    if (CaughtSignal != 0) return endingSignalReason();
    if (ended < 0 && errno != EINTR) return shortName(path) + " was lost";
    if (ended == 0) {
      // Redraws after a resize or exposure; a closed window ends the program here.
      const std::size_t pending = platform.events.size();
      platform.display->pumpEvents(platform.events);
      platform.events.resize(pending);
      sleepMs(platform, WaitPollMs);
    }
  }
}

}  // namespace quarvel::platform
