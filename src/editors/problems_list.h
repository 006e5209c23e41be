// The problems of the document as the editor shows them while it is made: their count in the
// bottom row, the list that F2 opens in any menu, and the list that COMPILE shows first. The list
// stands in the prompt area, as a prompt does; its texts are tunnelix-cli check's, in upper case.
#pragma once

#include <cstdint>

#include "compiler/checks.h"

// The problems of the document as it is now; found again only when it changed since the last time,
// and then only for the levels that changed.
const Problems& CurrentProblems();
// Shows their count in the bottom row. The menus call it before they wait (MenuWaitHook).
void NoteProblems();
// F2 (ProblemsKeyHook): the list over the prompt area, Up and Down moving the marker, a label's key
// or Enter choosing. A chosen problem opens the screen it concerns (the level editor of its level,
// the object's screen, the game types or defaults editor), and true comes back once the user has
// left that screen; Esc (or a problem no screen mends) closes the list, puts back what it covered
// and gives false.
bool OpenProblemsList();
// COMPILE's question: true at once when there are no problems; else the list with COMPILE ANYWAY?,
// true for Enter or 1, false for Esc.
bool ConfirmCompile();

// ChooseMenuItem for the screens that mend problems themselves (the level editor of `level`, the
// screen of its object `object`): a problem of this very screen chosen from F2 only closes the list,
// the screen being open already.
uint8_t ChooseMenuItemOf(ProblemScreen screen, int level, int object, uint8_t count, uint8_t helpTopic,
                         uint8_t offers);
