// The signals the terminal device handles. The handlers only set a flag and write a byte down a
// self-pipe that the device's poll() watches; the work is done by the device outside the handler.
// Crash signals restore the terminal (async-signal-safe) and then take their default action.
#pragma once

// Installs every handler, the alternate signal stack and the self-pipe; clears the pending flags.
void InstallSignalHandlers();
// The handlers as they were before InstallSignalHandlers.
void RestoreSignalHandlers();
// The read end of the self-pipe, and emptying it after poll() saw it.
int SignalWakeFd();
void DrainSignalWake();
void CloseSignalWake();

// A termination signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 ...: every one whose default
// action ends the process, crashes apart) waiting to be handled, or 0.
int PendingTermination();
// The device is handling it (writing the rescue copy): further ones must not cut that short.
void MarkTerminationUnderway();
// The input ended or the terminal hung up: handled like SIGHUP.
void RequestHangUp();
// Each of these reports whether its signal came since the last call, and clears it.
bool TakeStopRequest();      // SIGTSTP
bool TakeContinueRequest();  // SIGCONT after a stop from outside
bool TakeResizeRequest();    // SIGWINCH
// Ctrl-Z has been handled: SIGTSTP takes its default action for the one raise() that stops us.
void AllowDefaultStop(bool allow);
