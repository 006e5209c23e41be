#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/terminal_tty.h"

namespace {

volatile sig_atomic_t Termination = 0;
volatile sig_atomic_t TerminationUnderway = 0;  // the hook is saving: let it finish
volatile sig_atomic_t Stop = 0;
volatile sig_atomic_t Continue = 0;
volatile sig_atomic_t Resize = 0;
int WakePipe[2] = {-1, -1};
char AlternateSignalStack[65536];

// Every signal whose default action ends the process keeps the work, but for the crashes below and
// SIGPIPE and SIGXFSZ, which the program ignores (IgnoreWriteSignals). The real-time signals are
// added in a loop, as SIGRTMIN is no constant.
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

void WakeUp() {
  int saved = errno;
  if (WakePipe[1] >= 0) {
    char c = 0;
    ssize_t ignored = write(WakePipe[1], &c, 1);
    (void)ignored;
  }
  errno = saved;
}

void OnTerminationSignal(int sig) {
  // A hang-up often comes twice (the terminal and the shell); the rescue copy must not be cut short.
  if (TerminationUnderway) return;
  if (Termination) {
    // A save is between its temporary file and the rename: it finishes, then the first signal is
    // picked up as usual and the rescue copy written.
    if (AtomicWriteUnderway()) return;
    // The first one was never picked up (the program is not waiting): end now.
    EmergencyRestore();
    _exit(128 + sig);
  }
  Termination = sig;
  WakeUp();
}
void OnStopSignal(int) { Stop = 1; WakeUp(); }
void OnContinueSignal(int) { Continue = 1; WakeUp(); }
void OnResizeSignal(int) { Resize = 1; WakeUp(); }
void OnCrashSignal(int sig) {
  EmergencyRestore();
  raise(sig);  // the handler was reset: the default action follows
}

void Handle(int sig, void (*handler)(int), int flags, struct sigaction* saved) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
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

void InstallSignalHandlers() {
  OpenWakePipe();
  Termination = 0;
  TerminationUnderway = 0;
  Stop = 0;
  Continue = 0;
  Resize = 0;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = AlternateSignalStack;
  stack.ss_size = sizeof AlternateSignalStack;
  sigaltstack(&stack, nullptr);  // so that a stack overflow still gets the terminal back
  ForEachTerminationSignal([](int sig) { Handle(sig, OnTerminationSignal, SA_RESTART, &Saved[sig]); });
  for (int sig : CrashSignals) Handle(sig, OnCrashSignal, SA_RESETHAND | SA_ONSTACK | SA_NODEFER, &Saved[sig]);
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

int PendingTermination() { return Termination; }
void MarkTerminationUnderway() { TerminationUnderway = 1; }

void RequestHangUp() {
  if (!Termination) Termination = SIGHUP;
}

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
