// The bouncy balls editor. Its menu grows with the balls: past 20 of them the items run in two
// columns, each ball shortened to its number, position and direction, so all 32 stay on the screen.
#include "editors/balls_editor.h"

#include <string>

#include "compiler/derived_fields.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/state.h"
#include "editors/ball_operations.h"
#include "editors/level_operations.h"

namespace {

constexpr int FirstBallItem = 3;  // after CREATE and DELETE
const char* const DirectionHint = "0/1:DOWN; 2/3:UP; 1/3:RIGHT; 0/2:LEFT";

void WriteBallItem(const BouncyBall& ball, int b, bool shortened) {
  WriteItem(IntToStr(b + FirstBallItem - 1), (shortened ? "#" : "BALL #") + IntToStr(b) + " (");
  WriteValue(IntToStr(ball.X));
  WriteText(",");
  WriteValue(IntToStr(ball.Y));
  WriteText(shortened ? ") " : ") DIR ");
  WriteValue(IntToStr(ball.Direction));
}

void WriteBallsItems(const Level& level, int count, int columns) {
  for (int k = 1; k <= count; ++k) {
    if (columns > 1)
      MoveToMenuItem(k, count, columns);
    else if (k > 1)
      WriteLineEnd();  // none after the last: a full menu area would scroll
    if (k == 1)
      WriteItem("1", "CREATE BALL", !BallsFull(level));
    else if (k == 2)
      WriteItem("2", "DELETE BALL");
    else
      WriteBallItem(level.Balls[k - FirstBallItem + 1], k - FirstBallItem + 1, columns > 1);
  }
}

void PromptBall(BouncyBall& ball, const char* xHint, int x, int y, int direction) {
  ball.X = uint8_t(PromptNumber("ENTER X", xHint, 0, int16_t(x), 255));
  ball.Y = uint8_t(PromptNumber("ENTER Y", "", 0, int16_t(y), 255));
  ball.Direction = uint8_t(PromptNumber("ENTER DIRECTION", DirectionHint, 0, int16_t(direction), 3));
}

// The new ball counts before its values are asked for; at 32 balls nothing happens.
void CreateBall(Level& level) {
  if (const int k = AppendBall(level)) PromptBall(level.Balls[k], "WHERE THE BALL STARTS BOUNCING", 63, 27, 0);
}

void DeleteBall(Level& level) {
  const int k = PromptNumber("ENTER THE BOUNCY BALL TO REMOVE", "(0 CANCELS)", 0, 0, int16_t(BallsIn(level)));
  if (k != 0) RemoveBall(level, k);
}

void EditBall(BouncyBall& ball) {
  PromptBall(ball, "NOTE THE BOUNCY BALLS WILL PROBABLY     BOLDLY GO SOME OTHER PLACE ANYWAY", ball.X, ball.Y,
             ball.Direction);
}

}  // namespace

void EditBalls() {
  const int n = State.CurrentLevel;
  Level& level = CurrentLevelRecord();
  for (;;) {
    if (!LevelStillShown(n)) return;
    if (!State.HistoryRedraw) RefreshLevelDerivedFields(State.Document, n);  // the size follows the balls
    const int count = BallsIn(level) + FirstBallItem - 1;
    const int columns = count > MenuRows ? 2 : 1;
    DrawHeading(PanelBalls, "EDIT BALLS IN LEVEL #" + IntToStr(n));
    ShowLiveLevel(n);
    WriteBallsItems(level, count, columns);
    const uint8_t choice = ChooseMenuItem(uint8_t(count), HelpNone, uint8_t(columns));
    if (choice == MenuBack) return;
    if (choice == 1)
      CreateBall(level);
    else if (choice == 2)
      DeleteBall(level);
    else if (choice >= FirstBallItem && choice <= count)
      EditBall(level.Balls[choice - FirstBallItem + 1]);
  }
}
