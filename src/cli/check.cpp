// tunnelix-cli check: every problem that would make the compiled game wrong or the editor refuse.
// The sizes come from the compiler itself, so check and compile can never disagree.
#include <ostream>

#include "cli/cli_common.h"
#include "compiler/compiled_data.h"
#include "compiler/ti86_file.h"
#include "document/state.h"

namespace {

constexpr int MessageRoutineText = 245;         // 255 bytes less the 9 of the routine and the closing 0x00
constexpr int SmallerMessageRoutineText = 239;  // the same with the 15 bytes of SMALLER MSG

using Lines = std::vector<std::string>;

std::string N(long v) { return std::to_string(v); }
int AtMost(int v, int limit) { return v < limit ? v : limit; }
int Larger(int a, int b) { return a > b ? a : b; }

void CheckLength(Lines& out, const std::string& where, const char* field, int length, int max) {
  if (length > max) out.push_back(where + field + " is " + N(length) + " characters, more than " + N(max));
}

void CheckHeader(Lines& out) {
  const LevelFileHeader& h = Header();
  int sum = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  if (h.LevelCount > MaxLevels) out.push_back("header: LevelCount is " + N(h.LevelCount) + ", more than 64");
  if (sum != h.LevelCount)
    out.push_back("header: LevelCount is " + N(h.LevelCount) + ", SingleCount + MultiCount + RaceCount + CtfCount is " +
                  N(sum));
  CheckLength(out, "header: ", "Title", h.Title.Length, h.Title.Max);
  CheckLength(out, "header: ", "Description", h.Description.Length, h.Description.Max);
  if (h.DefaultSprite.Size < 1 || h.DefaultSprite.Size > MaxSpriteSize)
    out.push_back("header: DefaultSprite size is " + N(h.DefaultSprite.Size) + ", not 1..8");
  if (h.EndType > 2) {
    out.push_back("header: EndType is " + N(h.EndType) + ", not 0 (NONE), 1 (MESSAGE) or 2 (SMALLER MSG)");
  } else if (h.EndType != 0) {
    int room = h.EndType == EndTypeMessage ? MessageRoutineText : SmallerMessageRoutineText;
    if (h.EndMessage.Length > room)
      out.push_back("header: EndMessage is " + N(h.EndMessage.Length) + " characters, the " +
                    EndTypeNames[h.EndType] + " routine holds " + N(room));
  }
}

void CheckGameTypes(Lines& out) {
  const LevelFileHeader& h = Header();
  for (int g = 1; g <= 9; ++g) {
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

std::string Range(int low, int high) { return N(low) + ".." + N(high); }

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

void CheckPlacement(Lines& out, const std::string& where, int n) {
  const LevelFileHeader& h = Header();
  const Level& lv = LevelAt(n);
  LevelCategory c = CategoryOf(h, n);
  int fw = lv.FieldWidth, fh = lv.FieldHeight;

  // Worms start inside the two-pixel frame, as the worms editor allows.
  int worms = c == LevelCategory::Singleplayer ? 1 : MaxWorms;
  for (int w = 1; w <= worms; ++w) {
    const WormStart& s = lv.Worms[w];
    if (s.X < 2 || s.X > fw - 3 || s.Y < 2 || s.Y > fh - 3)
      out.push_back(where + "worm " + N(w) + " at (" + N(s.X) + "," + N(s.Y) + ") is outside the field: X " +
                    Range(2, fw - 3) + ", Y " + Range(2, fh - 3));
  }

  if (c == LevelCategory::Race) {
    if (lv.VerticalLapBorder() < 2 || lv.VerticalLapBorder() > fw - 2)
      out.push_back(where + "VerticalLapBorder " + N(lv.VerticalLapBorder()) + " is outside the field: " +
                    Range(2, fw - 2));
    if (lv.HorizontalLapBorder() < 2 || lv.HorizontalLapBorder() > fh - 2)
      out.push_back(where + "HorizontalLapBorder " + N(lv.HorizontalLapBorder()) + " is outside the field: " +
                    Range(2, fh - 2));
  }
  if (c == LevelCategory::Ctf) {
    // The s x s flag stays inside the frame, as the level settings editor allows.
    int s = lv.SpriteSize != 0 ? lv.SpriteSize : h.DefaultSprite.Size;
    s = AtMost(s, MaxSpriteSize);
    int flagX[2] = {lv.Flag1X, lv.Flag2X}, flagY[2] = {lv.Flag1Y, lv.Flag2Y};
    for (int f = 0; f < 2; ++f)
      if (flagX[f] < 2 || flagX[f] > fw - 2 - s || flagY[f] < 2 || flagY[f] > fh - 2 - s)
        out.push_back(where + "flag " + N(f + 1) + " at (" + N(flagX[f]) + "," + N(flagY[f]) +
                      ") is outside the field: X " + Range(2, fw - 2 - s) + ", Y " + Range(2, fh - 2 - s));
  }

  std::string field = " (" + N(fw) + "x" + N(fh) + ")";
  for (int b = 1; b <= AtMost(lv.BallCount, MaxBalls); ++b) {
    const BouncyBall& ball = lv.Balls[b];
    if (ball.X >= fw || ball.Y >= fh)
      out.push_back(where + "ball " + N(b) + " at (" + N(ball.X) + "," + N(ball.Y) + ") is outside the field" + field);
    if (ball.Direction > 3) out.push_back(where + "ball " + N(b) + " Direction is " + N(ball.Direction) + ", not 0..3");
  }

  // Walls may use the whole calculator screen of a field smaller than one screen (the border bars do).
  int wallW = Larger(fw, CalculatorScreenWidth), wallH = Larger(fh, CalculatorScreenHeight);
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

void CheckLevel(Lines& out, int n) {
  const Level& lv = LevelAt(n);
  LevelCategory c = CategoryOf(Header(), n);
  std::string where = "level " + N(n) + ": ";
  CheckLength(out, where, "Description", lv.Description.Length, lv.Description.Max);
  CheckLength(out, where, "Name", lv.Name.Length, lv.Name.Max);
  if (lv.SpriteSize > MaxSpriteSize) out.push_back(where + "SpriteSize is " + N(lv.SpriteSize) + ", more than 8");
  if (lv.BallCount > MaxBalls) out.push_back(where + "BallCount is " + N(lv.BallCount) + ", more than 32");
  if (lv.ObjectCount > MaxObjects) out.push_back(where + "ObjectCount is " + N(lv.ObjectCount) + ", more than 128");
  if (lv.FieldWidth < 5) out.push_back(where + "FieldWidth is " + N(lv.FieldWidth) + ", less than 5");
  if (lv.FieldHeight < 5) out.push_back(where + "FieldHeight is " + N(lv.FieldHeight) + ", less than 5");
  if (c == LevelCategory::Singleplayer && lv.PeaCount == 0)
    out.push_back(where + "PeaCount is 0, a singleplayer level needs at least 1");
  if (lv.StartLength == 0) out.push_back(where + "StartLength is 0, less than 1");

  int bytes = MeasureLevelRecordBytes(n);
  if (bytes > 255)
    out.push_back(where + "record is " + N(bytes) + " bytes, more than the 255 that CompiledSize holds");
  else if (lv.CompiledSize != bytes)
    out.push_back(where + "CompiledSize is " + N(lv.CompiledSize) + ", the record is " + N(bytes) + " bytes");

  CheckPlacement(out, where, n);
}

}  // namespace

std::vector<std::string> CheckDocument() {
  Lines out;
  CheckHeader(out);
  CheckGameTypes(out);
  int levels = AtMost(Header().LevelCount, MaxLevels);
  for (int n = 1; n <= levels; ++n) CheckLevel(out, n);
  int block = MeasureLevelBlock();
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
