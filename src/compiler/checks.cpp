#include "compiler/checks.h"

#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "document/limits.h"

namespace {

std::string N(long v) { return std::to_string(v); }
int AtMost(int v, int limit) { return v < limit ? v : limit; }
int Larger(int a, int b) { return a > b ? a : b; }
std::string Range(int low, int high) { return N(low) + ".." + N(high); }
std::string Range(ValueRange r) { return Range(r.Low, r.High); }

// Where the problems of one part of the document go, and how their texts begin.
struct Reporter {
  Problems& Out;
  std::string Where;  // "header: ", "level 3: "
  ProblemScreen Screen = ProblemScreen::None;
  int Level = 0;

  void Add(const std::string& text, int object = 0) const {
    Out.push_back(Problem{Where + text, object != 0 ? ProblemScreen::Object : Screen, Level, object});
  }
  void Length(const char* field, int length, int max) const {
    if (length > max) Add(std::string(field) + " is " + N(length) + " characters, more than " + N(max));
  }
  void AtMostOf(const char* field, int value, int max) const {
    if (value > max) Add(std::string(field) + " is " + N(value) + ", more than " + N(max));
  }
  void AtLeastOf(const char* field, int value, int least) const {
    if (value < least) Add(std::string(field) + " is " + N(value) + ", less than " + N(least));
  }
};

// The columns and rows an object covers in the game, with a border bar given the height the
// compiler gives it. False when it covers nothing.
bool ObjectExtent(const Level& level, const LevelObject& o, int& x0, int& x1, int& y0, int& y1) {
  int ax = o.X1 < o.X2 ? o.X1 : o.X2;
  int bx = Larger(o.X1, o.X2);
  switch (o.Type) {
    case ObjLine:
    case ObjFatLine: {
      int fat = o.Type == ObjFatLine ? 1 : 0;  // the two-by-two pen
      x0 = ax, x1 = bx + fat;
      y0 = o.Y1 < o.Y2 ? o.Y1 : o.Y2;
      y1 = Larger(o.Y1, o.Y2) + fat;
      return true;
    }
    case ObjBar: {
      int height = CompiledBarHeight(level, o);
      if (height == 0) return false;
      x0 = ax, x1 = bx, y0 = o.Y1, y1 = o.Y1 + height - 1;
      return true;
    }
    case ObjCircle:
      x0 = o.X1 - o.X2, x1 = o.X1 + o.X2, y0 = o.Y1 - o.X2, y1 = o.Y1 + o.X2;
      return true;
    default:
      return false;
  }
}

void CheckWorms(const Reporter& r, const Level& lv, LevelCategory c) {
  // Worms start where the worms editor lets them.
  ValueRange x = WormRange(lv.FieldWidth), y = WormRange(lv.FieldHeight);
  for (int w = 1; w <= WormsOf(c); ++w) {
    const WormStart& s = lv.Worms[w];
    if (!x.Holds(s.X) || !y.Holds(s.Y))
      r.Add("worm " + N(w) + " at (" + N(s.X) + "," + N(s.Y) + ") is outside the field: X " + Range(x) + ", Y " +
            Range(y));
  }
}

void CheckLapBorders(const Reporter& r, const Level& lv) {
  if (!LapBorderRange(lv.FieldWidth).Holds(lv.VerticalLapBorder()))
    r.Add("VerticalLapBorder " + N(lv.VerticalLapBorder()) + " is outside the field: " +
          Range(LapBorderRange(lv.FieldWidth)));
  if (!LapBorderRange(lv.FieldHeight).Holds(lv.HorizontalLapBorder()))
    r.Add("HorizontalLapBorder " + N(lv.HorizontalLapBorder()) + " is outside the field: " +
          Range(LapBorderRange(lv.FieldHeight)));
}

// The whole flag stays inside the frame, as the level settings editor allows.
void CheckFlags(const Reporter& r, const Level& lv, int spriteSize) {
  ValueRange x = FlagRange(lv.FieldWidth, spriteSize), y = FlagRange(lv.FieldHeight, spriteSize);
  int xs[2] = {lv.Flag1X, lv.Flag2X}, ys[2] = {lv.Flag1Y, lv.Flag2Y};
  for (int f = 0; f < 2; ++f)
    if (!x.Holds(xs[f]) || !y.Holds(ys[f]))
      r.Add("flag " + N(f + 1) + " at (" + N(xs[f]) + "," + N(ys[f]) + ") is outside the field: X " + Range(x) +
            ", Y " + Range(y));
}

void CheckBalls(const Reporter& r, const Level& lv) {
  std::string field = " (" + N(lv.FieldWidth) + "x" + N(lv.FieldHeight) + ")";
  for (int b = 1; b <= AtMost(lv.BallCount, MaxBalls); ++b) {
    const BouncyBall& ball = lv.Balls[b];
    if (!InField(lv, ball.X, ball.Y))
      r.Add("ball " + N(b) + " at (" + N(ball.X) + "," + N(ball.Y) + ") is outside the field" + field);
    if (ball.Direction >= BallDirections)
      r.Add("ball " + N(b) + " Direction is " + N(ball.Direction) + ", not " + Range(0, BallDirections - 1));
  }
}

void CheckWalls(const Reporter& r, const Level& lv) {
  int wallW = WallAreaWidth(lv), wallH = WallAreaHeight(lv);
  std::string wallField = " (" + N(wallW) + "x" + N(wallH) + ")";
  for (int k = 1; k <= AtMost(lv.ObjectCount, MaxObjects); ++k) {
    const LevelObject& o = lv.Objects[k];
    if (o.Type <= 0) continue;  // neither drawn nor compiled
    if (o.Type > ObjCircle) {
      r.Add("object " + N(k) + " has Type " + N(o.Type) + ", not " + Range(ObjLine, ObjCircle), k);
      continue;
    }
    int x0, x1, y0, y1;
    if (!ObjectExtent(lv, o, x0, x1, y0, y1)) continue;
    if (x0 < 0 || y0 < 0 || x1 >= wallW || y1 >= wallH)
      r.Add("object " + N(k) + " (" + ObjectTypeNames[o.Type] + ") is outside the field" + wallField + ": columns " +
                Range(x0, x1) + ", rows " + Range(y0, y1),
            k);
  }
}

}  // namespace

std::string LevelPrefix(int n) { return "level " + N(n) + ": "; }

void CheckHeader(const LevelFileHeader& h, Problems& out) {
  const Reporter r{out, "header: "};
  const Reporter defaults{out, "header: ", ProblemScreen::Defaults};
  int sum = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  r.AtMostOf("LevelCount", h.LevelCount, MaxLevels);
  if (sum != h.LevelCount)
    r.Add("LevelCount is " + N(h.LevelCount) + ", SingleCount + MultiCount + RaceCount + CtfCount is " + N(sum));
  r.Length("Title", h.Title.Length, h.Title.Max);
  r.Length("Description", h.Description.Length, h.Description.Max);
  if (h.DefaultSprite.Size < 1 || h.DefaultSprite.Size > MaxSpriteSize)
    defaults.Add("DefaultSprite size is " + N(h.DefaultSprite.Size) + ", not " + Range(1, MaxSpriteSize));
  if (h.EndType > EndTypeSmallerMsg) {
    defaults.Add("EndType is " + N(h.EndType) + ", not 0 (NONE), 1 (MESSAGE) or 2 (SMALLER MSG)");
  } else if (h.EndType != EndTypeNone) {
    int room = MaxEndMessageLength(h.EndType);
    if (h.EndMessage.Length > room)
      defaults.Add("EndMessage is " + N(h.EndMessage.Length) + " characters, the " + EndTypeNames[h.EndType] +
                   " routine holds " + N(room));
  }
}

void CheckGameTypes(const LevelFileHeader& h, Problems& out) {
  for (int g = GameSingleplayer; g <= GameCtf; ++g) {
    int first = h.GameFirst[g], last = h.GameLast[g];
    if (first == 0) continue;  // the game type is off; its GameLast means nothing
    LevelCategory c = CategoryOfGameType(g);
    int count = CategoryCount(h, c);
    const Reporter r{out, "game type " + N(g) + " (" + GameTypeNames[g] + "): ", ProblemScreen::GameTypes};
    std::string levels = " is past the " + N(count) + " " + CategoryName(c) + " level" + (count == 1 ? "" : "s");
    if (count == 0)
      r.Add("is on (GameFirst " + N(first) + ") with no " + CategoryName(c) + " levels");
    else if (first > count)
      r.Add("GameFirst " + N(first) + levels);
    else if (last < first)
      r.Add("GameLast " + N(last) + " is before GameFirst " + N(first));
    else if (last > count)
      r.Add("GameLast " + N(last) + levels);
  }
}

void CheckLevelValues(const LevelFile& doc, int n, Problems& out) {
  const Level& lv = doc.Levels[n];
  LevelCategory c = CategoryOf(doc.Header, n);
  const Reporter r{out, LevelPrefix(n), ProblemScreen::Level, n};
  r.Length("Description", lv.Description.Length, lv.Description.Max);
  r.Length("Name", lv.Name.Length, lv.Name.Max);
  r.AtMostOf("SpriteSize", lv.SpriteSize, MaxSpriteSize);
  r.AtMostOf("BallCount", lv.BallCount, MaxBalls);
  r.AtMostOf("ObjectCount", lv.ObjectCount, MaxObjects);
  r.AtLeastOf("FieldWidth", lv.FieldWidth, FieldSizeRange.Low);
  r.AtLeastOf("FieldHeight", lv.FieldHeight, FieldSizeRange.Low);
  if (c == LevelCategory::Singleplayer && lv.PeaCount < LeastPeas)
    r.Add("PeaCount is " + N(lv.PeaCount) + ", a singleplayer level needs at least " + N(LeastPeas));
  r.AtLeastOf("StartLength", lv.StartLength, LeastStartLength);

  int bytes = MeasureLevelRecordBytes(doc, n);
  if (bytes > MostRecordBytes)
    r.Add("record is " + N(bytes) + " bytes, more than the " + N(MostRecordBytes) + " that CompiledSize holds");
  else if (lv.CompiledSize != bytes)
    r.Add("CompiledSize is " + N(lv.CompiledSize) + ", the record is " + N(bytes) + " bytes");

  CheckWorms(r, lv, c);
  if (c == LevelCategory::Race) CheckLapBorders(r, lv);
  if (c == LevelCategory::Ctf) CheckFlags(r, lv, SpriteSizeInUse(lv, doc.Header));
  CheckBalls(r, lv);
  CheckWalls(r, lv);
}

void CheckCompiledData(const LevelFile& doc, Problems& out) {
  int block = MeasureLevelBlock(doc);
  if (block > MaxLevelBlock)
    Reporter{out, "level block: ", ProblemScreen::LevelsList}.Add(
        N(block) + " bytes, more than the " + N(MaxLevelBlock) + " that fit below address 0xFFFF");
  // Within the 16-bit lengths of the format the data always fits; the check says so should the
  // format's limits ever change.
  int length = MeasureCompiledData(doc);
  if (length > CalculatorMemory)
    Reporter{out, "compiled data: ", ProblemScreen::LevelsList}.Add(
        N(length) + " bytes, more than the calculator's " + N(CalculatorMemory) + " bytes of user memory");
}
