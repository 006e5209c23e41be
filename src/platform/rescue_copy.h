// The rescue copy that a signal ending the program writes (a termination signal or a crash): the
// open document's bytes, handed over whenever they change and kept ready in memory, so that the
// signal handler can write them with async-signal-safe calls alone, whatever the program was doing
// when the signal came (waiting for a stalled terminal, in the middle of an allocation).
#pragma once

#include <cstddef>
#include <string_view>

// Hands over where the copy goes and what it holds; an empty path: nothing to rescue (no file is
// open yet). Cheap when nothing changed. A signal during the call finds the previous copy whole.
void KeepRescueCopy(std::string_view path, std::string_view bytes);

// Async-signal-safe: writes the copy kept (as WriteFileAtomic does a derived name) and puts the line
// that says so, or why it failed, into `line` (at most `capacity` bytes, no line end). Returns the
// line's length; 0 when there is nothing to rescue.
size_t WriteRescueCopy(char* line, size_t capacity);
