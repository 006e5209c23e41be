#include "platform/terminal_tty.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Everything a signal handler may touch is a plain global, constant-initialised.
volatile sig_atomic_t Taken = 0;  // our modes are on
volatile sig_atomic_t KittyPushed = 0;
volatile sig_atomic_t ClearOnGiveBack = 0;
bool HaveTermios = false;
struct termios OriginalTermios;

constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h";
constexpr char ResetSequence[] =
    "\x1b[?2026l\x1b[?2004l\x1b[0m\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1016l\x1b[?25h\x1b[?7h\x1b[?1049l";
// Where leaving the alternate screen does nothing, the last screen is cleared instead, so that the
// farewell and the shell start at the top of an empty screen rather than over the old menus.
constexpr char ClearSequence[] = "\x1b[H\x1b[2J";
constexpr char KittyPush[] = "\x1b[>1u";  // disambiguate: Esc arrives as CSI 27 u
constexpr char KittyPop[] = "\x1b[<u";

}  // namespace

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal is gone: nothing more to do
    }
  }
}
void WriteAll(int fd, const std::string& s) { WriteAll(fd, s.data(), s.size()); }

bool SaveTerminalModes() {
  HaveTermios = tcgetattr(TerminalInputFd, &OriginalTermios) == 0;
  return HaveTermios;
}

void TakeTerminal(bool kittyKeyboard, bool clearOnGiveBack) {
  ClearOnGiveBack = clearOnGiveBack;
  if (HaveTermios) {
    struct termios raw = OriginalTermios;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C and Ctrl-Z act as in any terminal program
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    Taken = 1;
    tcsetattr(TerminalInputFd, TCSADRAIN, &raw);
  }
  Taken = 1;
  WriteAll(TerminalOutputFd, EnterSequence, sizeof EnterSequence - 1);
  if (kittyKeyboard) PushKittyKeyboard();
}

void PushKittyKeyboard() {
  KittyPushed = 1;
  WriteAll(TerminalOutputFd, KittyPush, sizeof KittyPush - 1);
}

void GiveBackTerminal() {
  if (!Taken) return;
  std::string reset;
  if (KittyPushed) reset += KittyPop;
  reset += ResetSequence;
  if (ClearOnGiveBack) reset += ClearSequence;
  WriteAll(TerminalOutputFd, reset);
  if (HaveTermios) tcsetattr(TerminalInputFd, TCSADRAIN, &OriginalTermios);
  Taken = 0;
  KittyPushed = 0;
}

void EmergencyRestore() {
  if (!Taken) return;
  Taken = 0;
  if (KittyPushed) {
    ssize_t ignored = write(TerminalOutputFd, KittyPop, sizeof KittyPop - 1);
    (void)ignored;
  }
  ssize_t ignored = write(TerminalOutputFd, ResetSequence, sizeof ResetSequence - 1);
  if (ClearOnGiveBack) ignored = write(TerminalOutputFd, ClearSequence, sizeof ClearSequence - 1);
  (void)ignored;
  if (HaveTermios) tcsetattr(TerminalInputFd, TCSANOW, &OriginalTermios);
}

bool TerminalTaken() { return Taken != 0; }
