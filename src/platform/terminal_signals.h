// The signals the terminal device handles. A signal that ends the program (a termination signal
// such as SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 ..., or a crash) is handled in full in its
// handler, with async-signal-safe calls alone, so that nothing the program was doing can hold it up:
// the rescue copy kept ready (rescue_copy.h) is written first, then the terminal is given back as
// far as it takes it without waiting, then the program ends (128 + the signal, or the crash's own
// default action). Whatever signals follow wait for that: the first one is the one that counts. A
// save in progress finishes first (HoldSignalWhileWriting); a crash removes its temporary file.
// Stop, continue and resize only set a flag and write a byte down a self-pipe that the device's
// poll() watches; the device does that work outside the handler.
#pragma once

#include <vector>

// The signals whose default action ends the process, but SIGPIPE and SIGXFSZ, which the programs
// ignore (IgnoreWriteSignals): the termination signals and the crashes.
std::vector<int> EndingSignals();

// Installs every handler, the alternate signal stack and the self-pipe; clears the pending flags.
void InstallSignalHandlers();
// The handlers as they were before InstallSignalHandlers.
void RestoreSignalHandlers();
// The read end of the self-pipe, and emptying it after poll() saw it.
int SignalWakeFd();
void DrainSignalWake();
void CloseSignalWake();

// The input ended or the terminal hung up: ends the program as SIGHUP does.
void RequestHangUp();
// Each of these reports whether its signal came since the last call, and clears it.
bool TakeStopRequest();      // SIGTSTP
bool TakeContinueRequest();  // SIGCONT after a stop from outside
bool TakeResizeRequest();    // SIGWINCH
// Ctrl-Z has been handled: SIGTSTP takes its default action for the one raise() that stops us.
void AllowDefaultStop(bool allow);
