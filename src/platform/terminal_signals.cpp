#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/files.h"
#include "platform/rescue_copy.h"
#include "platform/terminal_tty.h"

namespace {

volatile sig_atomic_t Ending = 0;  // a signal is ending the program
volatile sig_atomic_t Stop = 0;
volatile sig_atomic_t Continue = 0;
volatile sig_atomic_t Resize = 0;
int WakePipe[2] = {-1, -1};
char AlternateSignalStack[65536];

// Every signal whose default action ends the process keeps the work, but for SIGPIPE and SIGXFSZ,
// which the program ignores (IgnoreWriteSignals). The real-time signals are added in a loop, as
// SIGRTMIN is no constant.
const int TerminationSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR};
const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
const int OtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction Saved[NSIG];

template <typename Action>
void ForEachTerminationSignal(Action action) {
  for (int sig : TerminationSignals) action(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) action(sig);
}

// What waits while a handler ends the program: every termination signal, stop, continue and resize.
sigset_t WaitingSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachTerminationSignal([&](int sig) { sigaddset(&set, sig); });
  for (int sig : OtherSignals) sigaddset(&set, sig);
  return set;
}

void WakeUp() {
  int saved = errno;
  if (WakePipe[1] >= 0) {
    char c = 0;
    ssize_t ignored = write(WakePipe[1], &c, 1);
    (void)ignored;
  }
  errno = saved;
}

// The rescue copy on disk before anything else (only the first signal writes it), then the terminal
// and the line that says where the copy went, neither waiting for a terminal that nobody reads.
void RescueAndRestore() {
  char line[1024];
  size_t length = Ending ? 0 : WriteRescueCopy(line, sizeof line - 1);
  Ending = 1;
  EmergencyRestore();
  if (length > 0) {
    line[length++] = '\n';
    WriteWithoutWaiting(2, line, length);
  }
}

void OnTerminationSignal(int sig) {
  if (HoldSignalWhileWriting(sig)) return;
  RescueAndRestore();
  _exit(128 + sig);
}

// The handler was reset (SA_RESETHAND): the default action follows, a core dump included.
void OnCrashSignal(int sig) {
  RemoveTemporaryFileInSignalHandler();
  RescueAndRestore();
  raise(sig);
}

void OnStopSignal(int) { Stop = 1; WakeUp(); }
void OnContinueSignal(int) { Continue = 1; WakeUp(); }
void OnResizeSignal(int) { Resize = 1; WakeUp(); }

void Handle(int sig, void (*handler)(int), int flags, struct sigaction* saved, const sigset_t* mask = nullptr) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  if (mask)
    action.sa_mask = *mask;
  else
    sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, saved);
}

void OpenWakePipe() {
  if (WakePipe[0] >= 0 || pipe(WakePipe) != 0) return;
  for (int fd : WakePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

std::vector<int> EndingSignals() {
  std::vector<int> signals(std::begin(CrashSignals), std::end(CrashSignals));
  ForEachTerminationSignal([&](int sig) { signals.push_back(sig); });
  return signals;
}

void InstallSignalHandlers() {
  OpenWakePipe();
  Ending = 0;
  Stop = 0;
  Continue = 0;
  Resize = 0;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = AlternateSignalStack;
  stack.ss_size = sizeof AlternateSignalStack;
  sigaltstack(&stack, nullptr);  // so that a stack overflow still gets the terminal back
  const sigset_t waiting = WaitingSignals();
  ForEachTerminationSignal([&](int sig) { Handle(sig, OnTerminationSignal, SA_RESTART | SA_ONSTACK, &Saved[sig], &waiting); });
  for (int sig : CrashSignals)
    Handle(sig, OnCrashSignal, SA_RESETHAND | SA_ONSTACK | SA_NODEFER, &Saved[sig], &waiting);
  Handle(SIGTSTP, OnStopSignal, SA_RESTART, &Saved[SIGTSTP]);
  Handle(SIGCONT, OnContinueSignal, SA_RESTART, &Saved[SIGCONT]);
  Handle(SIGWINCH, OnResizeSignal, SA_RESTART, &Saved[SIGWINCH]);
}

void RestoreSignalHandlers() {
  ForEachTerminationSignal([](int sig) { sigaction(sig, &Saved[sig], nullptr); });
  for (int sig : CrashSignals) sigaction(sig, &Saved[sig], nullptr);
  for (int sig : OtherSignals) sigaction(sig, &Saved[sig], nullptr);
}

int SignalWakeFd() { return WakePipe[0]; }

void DrainSignalWake() {
  char drain[64];
  while (WakePipe[0] >= 0 && read(WakePipe[0], drain, sizeof drain) > 0) {
  }
}

void CloseSignalWake() {
  for (int& fd : WakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void RequestHangUp() { raise(SIGHUP); }

bool TakeStopRequest() {
  bool was = Stop != 0;
  Stop = 0;
  return was;
}

bool TakeContinueRequest() {
  bool was = Continue != 0;
  Continue = 0;
  return was;
}

bool TakeResizeRequest() {
  bool was = Resize != 0;
  Resize = 0;
  return was;
}

void AllowDefaultStop(bool allow) {
  if (allow) {
    Handle(SIGTSTP, SIG_DFL, 0, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
  } else {
    Handle(SIGTSTP, OnStopSignal, SA_RESTART, nullptr);
  }
}
