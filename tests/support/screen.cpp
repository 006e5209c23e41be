#include "support/screen.h"

#include "document/state.h"

ScriptedScreenTest::ScriptedScreenTest() {
  ResetState();
  SetDevice(&device);
}

ScriptedScreenTest::~ScriptedScreenTest() { SetDevice(nullptr); }
