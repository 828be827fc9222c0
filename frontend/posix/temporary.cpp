// The new file that an output is written into before it is renamed over the
// old one, and its removal when the program is interrupted, terminated or
// hung up in the middle: the handler removes the one name it knows, then the
// signal ends the program as it would have.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "frontend/posix/posix.hpp"

namespace frontend::posix {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written only while the signals are blocked; read by the handler.
char temporaryPath[PATH_MAX];
volatile std::sig_atomic_t temporaryKnown = 0;

// Only async-signal-safe calls: unlink, and raise with the default action
// back in place (SA_RESETHAND), which SA_NODEFER lets through at once.
extern "C" void removeTemporaryAndEnd(int signal) {
  if (temporaryKnown != 0) ::unlink(temporaryPath);
  ::raise(signal);
}

// Blocks the signals for as long as it lives, so that a temporary is known
// to the handler from the moment it exists.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Eight letters and digits, different from one call to the next and from one
// process to the next; O_EXCL settles the rare clash.
std::string randomPart() {
  static unsigned long long state =
      static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
      static_cast<unsigned long long>(std::time(nullptr));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  std::string part(8, ' ');
  unsigned long long bits = state >> 16;
  for (char& letter : part) {
    letter = kLetters[bits % 36];
    bits /= 36;
  }
  return part;
}

}  // namespace

void removeTemporaryOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signal : kSignals) {
    struct sigaction current {};
    // A signal the program was started to ignore (nohup, a background job)
    // stays ignored.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int createTemporary(const std::string& name, std::string& path) {
  const std::size_t separator = name.rfind('/');
  const std::string folder = separator == std::string::npos ? "" : name.substr(0, separator + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder + ".unmarkify-" + randomPart();
    if (path.size() >= sizeof temporaryPath) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const SignalsHeld held;
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0) {
      std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
      temporaryKnown = 1;
      return descriptor;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void forgetTemporary() { temporaryKnown = 0; }

}  // namespace frontend::posix
