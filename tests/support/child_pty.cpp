#include "tests/support/child_pty.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <string_view>

namespace {
constexpr std::string_view ProbeRequest = "\x1b[c";
}

pid_t StartOnPty(int& master, const winsize* size, const termios* modes, const std::function<void()>& startChild) {
  pid_t child = forkpty(&master, nullptr, modes, size);
  if (child == 0) {
    startChild();
    _exit(127);
  }
  return child;
}

long ReadFromChild(int master, int ms, std::string& output, ProbeAnswer& probe) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return 0;
  char buffer[65536];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n <= 0) return -1;
  // The request may have been split across two reads.
  size_t from = output.size() >= ProbeRequest.size() ? output.size() - (ProbeRequest.size() - 1) : 0;
  output.append(buffer, size_t(n));
  if (!probe.Sent && !probe.Answer.empty() && output.find(ProbeRequest, from) != std::string::npos) {
    probe.Sent = true;
    SendToChild(master, probe.Answer);
  }
  return long(n);
}

bool SendToChild(int master, const std::string& bytes) {
  return write(master, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
