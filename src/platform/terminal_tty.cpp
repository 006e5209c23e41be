#include "platform/terminal_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

// Everything a signal handler may touch is a plain global, constant-initialised.
volatile sig_atomic_t Taken = 0;  // our modes are on
volatile sig_atomic_t KittyPushed = 0;
volatile sig_atomic_t ClearOnGiveBack = 0;
volatile sig_atomic_t Writing = 0;  // a write to the terminal is under way: a signal may cut it short
bool HaveTermios = false;
struct termios OriginalTermios;

// The alternate screen, autowrap off, the cursor hidden, bracketed paste; their reset goes last, after
// the colours (which every frame sets) and the modes noted on.
constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h";
constexpr char ColoursReset[] = "\x1b[0m";
constexpr char EnterReset[] = "\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l";
// Where leaving the alternate screen does nothing, the last screen is cleared instead, so that the
// farewell and the shell start at the top of an empty screen rather than over the old menus.
constexpr char ClearSequence[] = "\x1b[H\x1b[2J";
constexpr char KittyPush[] = "\x1b[>1u";  // disambiguate: Esc arrives as CSI 27 u
constexpr char KittyPop[] = "\x1b[<u";

// The reset of each TerminalMode, in its order; and which are on.
constexpr const char* ModeResets[] = {"\x1b[?2026l", "\x1b[?1000l", "\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?1016l"};
constexpr int ModeCount = int(sizeof ModeResets / sizeof ModeResets[0]);
volatile sig_atomic_t ModeOn[ModeCount] = {};

// What takes away each image on the screen; empty where none is shown.
constexpr size_t RemovalCapacity = 64;
char ImageRemovals[ShownImageSlots][RemovalCapacity] = {};
// A sequence cut short (a sixel or kitty image, a CSI) is ended first, so that the reset is read as
// a reset: CAN cancels an escape sequence, ST ends a DCS or APC string.
constexpr char CancelSequence[] = "\x18\x1b\\";

// Appends a C string; plain loops only, so that the signal handlers may use it.
size_t Append(char* out, size_t at, size_t capacity, const char* text) {
  for (; *text && at < capacity; ++text) out[at++] = *text;
  return at;
}

// Everything that gives the terminal back, into `out`: a sequence cut short ended, the images taken
// away, the kitty keyboard popped (on the alternate screen, where it was pushed), the modes that are
// on, the colours, the screen; the clear last.
size_t ComposeReset(char* out, size_t capacity) {
  size_t n = 0;
  if (Writing) n = Append(out, n, capacity, CancelSequence);
  for (const char* removal : ImageRemovals) n = Append(out, n, capacity, removal);
  if (KittyPushed) n = Append(out, n, capacity, KittyPop);
  if (ModeOn[int(TerminalMode::SynchronizedOutput)]) n = Append(out, n, capacity, ModeResets[0]);
  n = Append(out, n, capacity, ColoursReset);
  for (int i = 1; i < ModeCount; ++i)
    if (ModeOn[i]) n = Append(out, n, capacity, ModeResets[i]);
  n = Append(out, n, capacity, EnterReset);
  if (ClearOnGiveBack) n = Append(out, n, capacity, ClearSequence);
  return n;
}

}  // namespace

void WriteAll(int fd, const char* data, size_t length) {
  Writing = 1;
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) break;
    } else {
      break;  // the terminal is gone: nothing more to do
    }
  }
  Writing = 0;
}
void WriteAll(int fd, const std::string& s) { WriteAll(fd, s.data(), s.size()); }

// The descriptor's flags are put back afterwards: the shell shares them.
void WriteWithoutWaiting(int fd, const char* data, size_t length) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    length -= size_t(n);
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}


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
  char reset[256];
  WriteAll(TerminalOutputFd, reset, ComposeReset(reset, sizeof reset));
  if (HaveTermios) tcsetattr(TerminalInputFd, TCSADRAIN, &OriginalTermios);
  Taken = 0;
  KittyPushed = 0;
  for (volatile sig_atomic_t& on : ModeOn) on = 0;
  for (char* removal : ImageRemovals) removal[0] = 0;
}

void EmergencyRestore() {
  if (!Taken) return;
  Taken = 0;
  // The modes first, which never wait for the terminal; then the reset, as far as it goes.
  if (HaveTermios) tcsetattr(TerminalInputFd, TCSANOW, &OriginalTermios);
  char reset[512];
  WriteWithoutWaiting(TerminalOutputFd, reset, ComposeReset(reset, sizeof reset));
}

void NoteModeOn(TerminalMode mode) { ModeOn[int(mode)] = 1; }
void NoteModeOff(TerminalMode mode) { ModeOn[int(mode)] = 0; }

void NoteShownImage(int slot, std::string_view removal) {
  if (slot < 0 || slot >= ShownImageSlots) return;
  char* noted = ImageRemovals[slot];
  if (removal.size() >= RemovalCapacity) removal = {};  // never cut short: rather none
  if (std::string_view(noted) == removal) return;
  noted[0] = 0;  // never half a sequence, should a signal come now
  for (size_t i = 1; i < removal.size(); ++i) noted[i] = removal[i];
  if (!removal.empty()) noted[removal.size()] = 0;
  noted[0] = removal.empty() ? 0 : removal[0];
}
