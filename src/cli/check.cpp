// tunnelix-cli check: every problem that would make the compiled game wrong or the editor refuse.
// The limits are the editors' own (document/limits.h) and the sizes the compiler's (compiler/
// format.h, measured by the code that writes the data), so check and compile can never disagree.
#include <ostream>

#include "cli/cli_common.h"
#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "document/limits.h"
#include "document/state.h"

namespace {

using Lines = std::vector<std::string>;

std::string N(long v) { return std::to_string(v); }
int AtMost(int v, int limit) { return v < limit ? v : limit; }
int Larger(int a, int b) { return a > b ? a : b; }
std::string Range(int low, int high) { return N(low) + ".." + N(high); }
std::string Range(ValueRange r) { return Range(r.Low, r.High); }

void CheckLength(Lines& out, const std::string& where, const char* field, int length, int max) {
  if (length > max) out.push_back(where + field + " is " + N(length) + " characters, more than " + N(max));
}

void CheckAtMost(Lines& out, const std::string& where, const char* field, int value, int max) {
  if (value > max) out.push_back(where + field + " is " + N(value) + ", more than " + N(max));
}

void CheckAtLeast(Lines& out, const std::string& where, const char* field, int value, int least) {
  if (value < least) out.push_back(where + field + " is " + N(value) + ", less than " + N(least));
}

void CheckHeader(Lines& out, const LevelFileHeader& h) {
  int sum = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  CheckAtMost(out, "header: ", "LevelCount", h.LevelCount, MaxLevels);
  if (sum != h.LevelCount)
    out.push_back("header: LevelCount is " + N(h.LevelCount) + ", SingleCount + MultiCount + RaceCount + CtfCount is " +
                  N(sum));
  CheckLength(out, "header: ", "Title", h.Title.Length, h.Title.Max);
  CheckLength(out, "header: ", "Description", h.Description.Length, h.Description.Max);
  if (h.DefaultSprite.Size < 1 || h.DefaultSprite.Size > MaxSpriteSize)
    out.push_back("header: DefaultSprite size is " + N(h.DefaultSprite.Size) + ", not " + Range(1, MaxSpriteSize));
  if (h.EndType > 2) {
    out.push_back("header: EndType is " + N(h.EndType) + ", not 0 (NONE), 1 (MESSAGE) or 2 (SMALLER MSG)");
  } else if (h.EndType != 0) {
    int room = MaxEndMessageLength(h.EndType);
    if (h.EndMessage.Length > room)
      out.push_back("header: EndMessage is " + N(h.EndMessage.Length) + " characters, the " +
                    EndTypeNames[h.EndType] + " routine holds " + N(room));
  }
}

void CheckGameTypes(Lines& out, const LevelFileHeader& h) {
  for (int g = GameSingleplayer; g <= GameCtf; ++g) {
    int first = h.GameFirst[g], last = h.GameLast[g];
    if (first == 0) continue;  // the game type is off; its GameLast means nothing
    LevelCategory c = CategoryOfGameType(g);
    int count = CategoryCount(h, c);
    std::string where = "game type " + N(g) + " (" + GameTypeNames[g] + "): ";
    std::string levels = " is past the " + N(count) + " " + CategoryName(c) + " level" + (count == 1 ? "" : "s");
    if (first > count)
      out.push_back(where + "GameFirst " + N(first) + levels);
    else if (last < first)
      out.push_back(where + "GameLast " + N(last) + " is before GameFirst " + N(first));
    else if (last > count)
      out.push_back(where + "GameLast " + N(last) + levels);
  }
}

// The columns and rows an object covers in the game, with a bar that reaches the bottom given the
// height the compiler gives it. False when it covers nothing.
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

void CheckPlacement(Lines& out, const std::string& where, const LevelFile& doc, int n) {
  const LevelFileHeader& h = doc.Header;
  const Level& lv = doc.Levels[n];
  LevelCategory c = CategoryOf(h, n);
  int fw = lv.FieldWidth, fh = lv.FieldHeight;

  // Worms start where the worms editor lets them.
  ValueRange wormX = WormRange(fw), wormY = WormRange(fh);
  for (int w = 1; w <= WormsOf(c); ++w) {
    const WormStart& s = lv.Worms[w];
    if (!wormX.Holds(s.X) || !wormY.Holds(s.Y))
      out.push_back(where + "worm " + N(w) + " at (" + N(s.X) + "," + N(s.Y) + ") is outside the field: X " +
                    Range(wormX) + ", Y " + Range(wormY));
  }

  if (c == LevelCategory::Race) {
    if (!LapBorderRange(fw).Holds(lv.VerticalLapBorder()))
      out.push_back(where + "VerticalLapBorder " + N(lv.VerticalLapBorder()) + " is outside the field: " +
                    Range(LapBorderRange(fw)));
    if (!LapBorderRange(fh).Holds(lv.HorizontalLapBorder()))
      out.push_back(where + "HorizontalLapBorder " + N(lv.HorizontalLapBorder()) + " is outside the field: " +
                    Range(LapBorderRange(fh)));
  }
  if (c == LevelCategory::Ctf) {
    // The whole flag stays inside the frame, as the level settings editor allows.
    int s = SpriteSizeInUse(lv, h);
    ValueRange flagX = FlagRange(fw, s), flagY = FlagRange(fh, s);
    int xs[2] = {lv.Flag1X, lv.Flag2X}, ys[2] = {lv.Flag1Y, lv.Flag2Y};
    for (int f = 0; f < 2; ++f)
      if (!flagX.Holds(xs[f]) || !flagY.Holds(ys[f]))
        out.push_back(where + "flag " + N(f + 1) + " at (" + N(xs[f]) + "," + N(ys[f]) + ") is outside the field: X " +
                      Range(flagX) + ", Y " + Range(flagY));
  }

  std::string field = " (" + N(fw) + "x" + N(fh) + ")";
  for (int b = 1; b <= AtMost(lv.BallCount, MaxBalls); ++b) {
    const BouncyBall& ball = lv.Balls[b];
    if (!InField(lv, ball.X, ball.Y))
      out.push_back(where + "ball " + N(b) + " at (" + N(ball.X) + "," + N(ball.Y) + ") is outside the field" + field);
    if (ball.Direction >= BallDirections)
      out.push_back(where + "ball " + N(b) + " Direction is " + N(ball.Direction) + ", not " +
                    Range(0, BallDirections - 1));
  }

  int wallW = WallAreaWidth(lv), wallH = WallAreaHeight(lv);
  std::string wallField = " (" + N(wallW) + "x" + N(wallH) + ")";
  for (int k = 1; k <= AtMost(lv.ObjectCount, MaxObjects); ++k) {
    const LevelObject& o = lv.Objects[k];
    if (o.Type <= 0) continue;  // neither drawn nor compiled
    if (o.Type > ObjCircle) {
      out.push_back(where + "object " + N(k) + " has Type " + N(o.Type) + ", not 1..4");
      continue;
    }
    int x0, x1, y0, y1;
    if (!ObjectExtent(lv, o, x0, x1, y0, y1)) continue;
    if (x0 < 0 || y0 < 0 || x1 >= wallW || y1 >= wallH)
      out.push_back(where + "object " + N(k) + " (" + ObjectTypeNames[o.Type] + ") is outside the field" + wallField +
                    ": columns " + Range(x0, x1) + ", rows " + Range(y0, y1));
  }
}

void CheckLevel(Lines& out, const LevelFile& doc, int n) {
  const Level& lv = doc.Levels[n];
  LevelCategory c = CategoryOf(doc.Header, n);
  std::string where = "level " + N(n) + ": ";
  CheckLength(out, where, "Description", lv.Description.Length, lv.Description.Max);
  CheckLength(out, where, "Name", lv.Name.Length, lv.Name.Max);
  CheckAtMost(out, where, "SpriteSize", lv.SpriteSize, MaxSpriteSize);
  CheckAtMost(out, where, "BallCount", lv.BallCount, MaxBalls);
  CheckAtMost(out, where, "ObjectCount", lv.ObjectCount, MaxObjects);
  CheckAtLeast(out, where, "FieldWidth", lv.FieldWidth, FieldSizeRange.Low);
  CheckAtLeast(out, where, "FieldHeight", lv.FieldHeight, FieldSizeRange.Low);
  if (c == LevelCategory::Singleplayer && lv.PeaCount < LeastPeas)
    out.push_back(where + "PeaCount is " + N(lv.PeaCount) + ", a singleplayer level needs at least " + N(LeastPeas));
  CheckAtLeast(out, where, "StartLength", lv.StartLength, LeastStartLength);

  int bytes = MeasureLevelRecordBytes(doc, n);
  if (bytes > MostRecordBytes)
    out.push_back(where + "record is " + N(bytes) + " bytes, more than the " + N(MostRecordBytes) +
                  " that CompiledSize holds");
  else if (lv.CompiledSize != bytes)
    out.push_back(where + "CompiledSize is " + N(lv.CompiledSize) + ", the record is " + N(bytes) + " bytes");

  CheckPlacement(out, where, doc, n);
}

}  // namespace

std::vector<std::string> CheckDocument() {
  const LevelFile& doc = State.Document;
  Lines out;
  CheckHeader(out, doc.Header);
  CheckGameTypes(out, doc.Header);
  int levels = AtMost(doc.Header.LevelCount, MaxLevels);
  for (int n = 1; n <= levels; ++n) CheckLevel(out, doc, n);
  int block = MeasureLevelBlock(doc);
  if (block > MaxLevelBlock)
    out.push_back("level block: " + N(block) + " bytes, more than the " + N(MaxLevelBlock) +
                  " that fit below address 0xFFFF");
  return out;
}

int CheckCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("check", args, {}, {}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("check");
    return ExitOk;
  }
  if (a.Positional.empty()) return UsageError("check", "missing FILE.LVL", io);
  if (a.Positional.size() > 1) return UsageError("check", "too many arguments", io);
  const std::string& input = a.Positional[0];
  if (!LoadDocument(input, io)) return ExitFailure;
  Lines problems = CheckDocument();
  std::string name = ShownName(input);
  for (const std::string& line : problems) io.Out << name << ": " << line << "\n";
  return problems.empty() ? ExitOk : ExitFailure;
}
