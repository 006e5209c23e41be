// A child process on a pseudo-terminal of its own, with the parent playing its terminal: what the pty
// tests and the benchmarks share. The terminal answers the program's start-up probe (the device
// attributes request, ESC [ c, which the probe sends last) once, as the terminal it stands for would.
#pragma once

#include <pty.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The terminal's side of the probe.
struct ProbeAnswer {
  std::string Answer;  // sent once the request has come; empty: never sent
  bool Sent = false;
};

// Forks `startChild` (which must not return) onto a new pty of `size` and `modes` (nullptr: the
// kernel's); `master` gets the terminal's end. Returns the child's pid, or -1.
pid_t StartOnPty(int& master, const winsize* size, const termios* modes, const std::function<void()>& startChild);

// Waits up to `ms` for output from the child and appends what one read brings to `output`; sends the
// probe's answer as soon as `output` holds the request. Returns the bytes read: 0 when nothing came
// within `ms`, -1 when the child's end is closed.
long ReadFromChild(int master, int ms, std::string& output, ProbeAnswer& probe);

// Writes all of `bytes` to the child (keys typed, a terminal's replies). Returns false on a short write.
bool SendToChild(int master, const std::string& bytes);

// Milliseconds on the monotonic clock.
int64_t NowMs();
