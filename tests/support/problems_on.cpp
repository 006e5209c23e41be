// The screen tests of this program run with the menus' problem hooks set, as the program runs: the
// count in the bottom row before every menu waits, and F2 opening the list.
#include "console/menu.h"
#include "editors/problems_list.h"

namespace {
const bool ProblemsOn = (MenuWaitHook = NoteProblems, ProblemsKeyHook = OpenProblemsList, true);
}
