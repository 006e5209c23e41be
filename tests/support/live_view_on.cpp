// The screen tests of this program run with the live view's hook set, as the program runs: the
// screens must behave and show exactly as without it, and every test's screens are checked beside
// the view (SameTextWithLiveView, at the end of each ScriptedScreenTest).
#include "platform/device.h"
#include "app/live_view.h"

namespace {
const bool LiveViewOn = (LiveViewHook = DrawLiveView, true);
}
