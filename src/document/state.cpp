#include "document/state.h"

#include <cstring>

#include "document/history.h"

ProgramState State;

namespace {
// The global starts as it must even before anyone calls ResetState.
struct StartUp {
  StartUp() { ResetState(); }
} startUp;
}  // namespace

void ResetState() {
  std::memset(&State, 0, sizeof State);
  State.Document.Header = InitialHeader();
  State.LevelsListTop = 1;
  State.ObjectsListTop = 1;
  State.BallsListTop = 1;
  State.Console = ConsoleModel{1, 1, 80, 25, 1, 1, 7, 0};
  ResetHistory();
}
