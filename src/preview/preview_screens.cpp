#include "preview/preview_screens.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "platform/device.h"
#include "preview/picture_checks.h"
#include "preview/placement.h"
#include "preview/renderer.h"
#include "preview/surface.h"

namespace {

constexpr int BlinkMs = 10;
constexpr uint8_t FreeSpaceMark = 29;

// Where the pointer was on the previous pass; the first pass starts the trail where the pointer is.
struct Trail {
  bool Started = false;
  int16_t X = 0, Y = 0;
};

void MousePass(Trail& trail) {
  const MouseState m = TheDevice().ReadMouse();
  const int16_t x = int16_t(m.X), y = int16_t(m.Y);
  if (!trail.Started) trail = Trail{true, x, y};
  Surface screen = ScreenSurface();
  PutPixel(x, y, uint8_t(GetPixel(x, y, screen) ^ 1), screen);
  TheDevice().Delay(BlinkMs);
  PutPixel(x, y, uint8_t(GetPixel(x, y, screen) ^ 1), screen);
  if (m.Buttons & LeftButton) MarkLine(trail.X, trail.Y, x, y, MarkOn);
  if (m.Buttons & RightButton) MarkLine(trail.X, trail.Y, x, y, MarkOff);
  trail.X = x;
  trail.Y = y;
}

// Every place where a square the size of the worm sprite touches no wall gets a mark.
void FreeSpaceOverlay() {
  // A mark never lies under a square tried after it, so marking as the scan goes changes nothing of it.
  const Level& lv = CurrentLevelRecord();
  const int s = SpriteSizeInUse(lv, Header());
  const ValueRange x = FreeSpaceCorners(lv.FieldWidth), y = FreeSpaceCorners(lv.FieldHeight);
  Surface screen = ScreenSurface();
  for (int i = x.Low; i <= x.High; ++i)
    for (int j = y.Low; j <= y.High; ++j)
      if (FitsAt(screen, i, j, s)) PutPixel(int16_t(i), int16_t(j), FreeSpaceMark, screen);
}

bool ClosesPreview(int key) {
  return key == KeyEsc || key == KeySpace || key == KeyEnter || key == KeyPlus || key == '0';
}

std::string LevelStatus() {
  const Level& lv = CurrentLevelRecord();
  return "LEVEL " + IntToStr(State.CurrentLevel) + "  " + lv.Name.Text() + "  " +
         IntToStr(lv.FieldWidth) + " X " + IntToStr(lv.FieldHeight);
}

}  // namespace

void PreviewLevel(int16_t highlight) {
  EnterGraphics();
  // Where the picture is shown shrunk, the walls win over the free-space marks beside them, so
  // that a one-pixel wall stays in sight.
  TheDevice().ShrinkRank[FreeSpaceMark] = HighestFree;
  RenderLevel(State.Document, State.CurrentLevel, highlight, ScreenSurface());
  TheDevice().GraphicsCaption = LevelStatus();
  FlushKeyboard();
  Trail trail;
  int key;
  do {
    if (State.MousePresent) MousePass(trail);
    key = -1;
    while (TheDevice().KeyPressed()) key = TheDevice().ReadKey();
    if (key == '1') FreeSpaceOverlay();
  } while (!ClosesPreview(key));
  DrawScreenFrame();
}

void ShowManyLevels(uint8_t n) {
  EnterGraphics();
  std::unique_ptr<SurfaceBuffer> offScreen(new (std::nothrow) SurfaceBuffer);
  if (!offScreen) {
    // No room for the pictures: back to the levels list, which redraws itself, with a word why.
    DrawScreenFrame();
    SetOutputArea(PromptArea);
    WriteIn(TextColour, "NOT ENOUGH MEMORY FOR THE MAPS!");
    DiscardKey();
    return;
  }
  int count = std::min<int>(Header().LevelCount, n * n);
  // The screen works on each level it draws: the last one stays current.
  const int last = DrawManyLevels(State.Document, n, OffScreen(*offScreen), ScreenSurface());
  if (last != 0) State.CurrentLevel = uint8_t(last);
  offScreen.reset();
  TheDevice().GraphicsCaption = count == 0 ? std::string("NO LEVELS")
                                      : "LEVELS 1-" + IntToStr(count) + " OF " + IntToStr(Header().LevelCount);
  FlushKeyboard();
  Trail trail;
  do {
    if (State.MousePresent) MousePass(trail);
  } while (!TheDevice().KeyPressed());
  FlushKeyboard();
  DrawScreenFrame();
}
