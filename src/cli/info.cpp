// tunnelix-cli info: the facts of a level file, as text or as one JSON object.
#include <cstdio>
#include <ostream>

#include "cli/cli_common.h"
#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "document/state.h"

namespace {

struct GameTypeFacts {
  int First, Last, Levels;
};

struct LevelFacts {
  LevelCategory Category;
  int Number;  // within its category
  std::string Name, Description;  // code page 437 bytes
  int Size, StoredSize;
  bool Compiled;
};

struct Facts {
  CompiledInput Compiled;  // the input's own facts, where it was a compiled file
  int CompiledLength;
  std::vector<GameTypeFacts> GameTypes;  // 1..9 at 0..8
  std::vector<LevelFacts> Levels;
};

// JSON keys and values are in lower case.
std::string CategoryText(LevelCategory c, bool json) {
  std::string name = CategoryName(c);
  if (json)
    for (char& ch : name)
      if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return name;
}

Facts Gather(const LevelFile& doc) {
  const LevelFileHeader& h = doc.Header;
  Facts f;
  f.CompiledLength = MeasureCompiledData(doc);
  for (int g = GameSingleplayer; g <= GameCtf; ++g) {
    int first = h.GameFirst[g], last = h.GameLast[g];
    // As the game's table counts them (one byte, 0 for a game type without levels).
    f.GameTypes.push_back({first, last, first == 0 ? 0 : uint8_t(last - first + 1)});
  }
  int levels = h.LevelCount < MaxLevels ? h.LevelCount : MaxLevels;
  for (int n = 1; n <= levels; ++n) {
    const Level& lv = doc.Levels[n];
    LevelCategory c = CategoryOf(h, n);
    f.Levels.push_back({c, NumberWithinCategory(h, n), lv.Name.Text(), lv.Description.Text(),
                        MeasureLevelRecordBytes(doc, n), lv.CompiledSize, IsLevelCompiled(doc, n)});
  }
  return f;
}

std::string UserMemoryPercent(int length) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", length * 100.0 / CalculatorMemory);
  return buf;
}

std::string EndTypeName(int endType) { return endType <= 2 ? EndTypeNames[endType] : ""; }

std::string Text(const uint8_t* chars, int n) { return std::string(reinterpret_cast<const char*>(chars), n); }

// A column of code page 437 text padded to `width` characters before it becomes UTF-8.
std::string Column(std::string cp437, size_t width) {
  if (cp437.size() < width) cp437.append(width - cp437.size(), ' ');
  return Cp437ToUtf8(cp437);
}

std::string RightAligned(long v, size_t width) {
  std::string s = std::to_string(v);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string HexWord(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v));
  return buf;
}

void WriteText(const std::string& shown, const Facts& f, std::ostream& out) {
  const LevelFileHeader& h = Header();
  if (f.Compiled.Compiled) {
    out << "File:          " << shown << " (" << State.LoadedFileSize << " bytes, a TI-86 variable file)\n";
    out << "Variable:      " << Cp437ToUtf8(f.Compiled.Name) << ", a string of " << f.Compiled.StringBytes
        << " bytes\n";
    out << "Checksum:      " << HexWord(f.Compiled.Checksum) << ", verified\n";
  } else {
    out << "File:          " << shown << " (" << State.LoadedFileSize << " bytes, format " << int(h.FileVersion)
        << ")\n";
  }
  out << "Title:         " << Cp437ToUtf8(h.Title.Text()) << "\n";
  out << "Description:   " << Cp437ToUtf8(h.Description.Text()) << "\n";
  out << "Hiscore name:  " << Cp437ToUtf8(Text(h.HiscoreName, 3)) << "\n";
  out << "End:           ";
  if (h.EndType == EndTypeMessage || h.EndType == EndTypeSmallerMsg)
    out << EndTypeName(h.EndType) << ": " << Cp437ToUtf8(h.EndMessage.Text()) << "\n";
  else if (h.EndType == EndTypeNone)
    out << "NONE\n";
  else
    out << "type " << h.EndType << " (compiled as NONE)\n";
  out << "Default sprite: size " << int(h.DefaultSprite.Size) << "\n";
  out << "Level count:   " << int(h.LevelCount) << " (" << int(h.SingleCount) << " singleplayer, "
      << int(h.MultiCount) << " multiplayer, " << int(h.RaceCount) << " race, " << int(h.CtfCount) << " CTF)\n";

  out << "\nGame types:\n";
  for (int g = 1; g <= 9; ++g) {
    const GameTypeFacts& t = f.GameTypes[g - 1];
    out << "  " << g << " " << Column(GameTypeNames[g], 13) << Column(CategoryText(CategoryOfGameType(g), false), 13);
    if (t.First == 0)
      out << "no levels\n";
    else
      out << t.First << "-" << t.Last << " (" << t.Levels << (t.Levels == 1 ? " level" : " levels") << ")\n";
  }

  out << "\nLevels:\n";
  if (f.Levels.empty()) out << "  none\n";
  else out << "  LEVEL CATEGORY     NO  NAME                    DESCRIPTION             SIZE\n";
  for (size_t i = 0; i < f.Levels.size(); ++i) {
    const LevelFacts& l = f.Levels[i];
    out << "  " << RightAligned(long(i + 1), 5) << " " << Column(CategoryText(l.Category, false), 12)
        << RightAligned(l.Number, 3) << "  " << Column(l.Name, 22) << "  " << Column(l.Description, 22) << "  "
        << RightAligned(l.Size, 4);
    if (!l.Compiled) out << "  not compiled";
    if (l.StoredSize != l.Size) out << "  (stored CompiledSize " << l.StoredSize << ")";
    out << "\n";
  }

  out << "\nCompiled:      " << f.CompiledLength << " bytes (string " << f.CompiledLength - DataSectionExtra
      << " bytes, .86S file " << f.CompiledLength + VariableFileExtra << " bytes)\n";
  out << "User memory:   " << UserMemoryPercent(f.CompiledLength) << "% of " << CalculatorMemory << " bytes\n";
}

std::string Json(const std::string& cp437) { return JsonString(Cp437ToUtf8(cp437)); }

void WriteJson(const std::string& input, const Facts& f, std::ostream& out) {
  const LevelFileHeader& h = Header();
  out << "{\n";
  out << "  \"file\": " << (input == "-" ? "null" : JsonString(input)) << ",\n";
  out << "  \"fileSize\": " << State.LoadedFileSize << ",\n";
  if (f.Compiled.Compiled) {
    out << "  \"fileVersion\": null,\n";
    out << "  \"variable\": {\"name\": " << Json(f.Compiled.Name) << ", \"stringLength\": " << f.Compiled.StringBytes
        << ", \"checksum\": " << f.Compiled.Checksum << ", \"checksumVerified\": true},\n";
  } else {
    out << "  \"fileVersion\": " << int(h.FileVersion) << ",\n";
  }
  out << "  \"title\": " << Json(h.Title.Text()) << ",\n";
  out << "  \"description\": " << Json(h.Description.Text()) << ",\n";
  out << "  \"hiscoreName\": " << Json(Text(h.HiscoreName, 3)) << ",\n";
  out << "  \"endType\": " << h.EndType << ",\n";
  out << "  \"endTypeName\": " << (h.EndType <= 2 ? JsonString(EndTypeName(h.EndType)) : "null") << ",\n";
  out << "  \"endMessage\": " << Json(h.EndMessage.Text()) << ",\n";
  out << "  \"defaultSpriteSize\": " << int(h.DefaultSprite.Size) << ",\n";
  out << "  \"counts\": {\"singleplayer\": " << int(h.SingleCount) << ", \"multiplayer\": " << int(h.MultiCount)
      << ", \"race\": " << int(h.RaceCount) << ", \"ctf\": " << int(h.CtfCount) << ", \"levels\": "
      << int(h.LevelCount) << "},\n";
  out << "  \"gameTypes\": [\n";
  for (int g = 1; g <= 9; ++g) {
    const GameTypeFacts& t = f.GameTypes[g - 1];
    out << "    {\"gameType\": " << g << ", \"name\": " << JsonString(GameTypeNames[g])
        << ", \"category\": " << JsonString(CategoryText(CategoryOfGameType(g), true)) << ", \"first\": " << t.First
        << ", \"last\": " << t.Last << ", \"levels\": " << t.Levels << "}" << (g < 9 ? ",\n" : "\n");
  }
  out << "  ],\n";
  out << "  \"levels\": [" << (f.Levels.empty() ? "" : "\n");
  for (size_t i = 0; i < f.Levels.size(); ++i) {
    const LevelFacts& l = f.Levels[i];
    out << "    {\"level\": " << i + 1 << ", \"category\": " << JsonString(CategoryText(l.Category, true))
        << ", \"number\": " << l.Number << ", \"name\": " << Json(l.Name) << ", \"description\": "
        << Json(l.Description) << ", \"compiledSize\": " << l.Size << ", \"storedCompiledSize\": " << l.StoredSize
        << ", \"compiled\": " << (l.Compiled ? "true" : "false") << "}" << (i + 1 < f.Levels.size() ? ",\n" : "\n");
  }
  out << (f.Levels.empty() ? "" : "  ") << "],\n";
  out << "  \"compiledLength\": " << f.CompiledLength << ",\n";
  out << "  \"stringLength\": " << f.CompiledLength - DataSectionExtra << ",\n";
  out << "  \"variableFileSize\": " << f.CompiledLength + VariableFileExtra << ",\n";
  out << "  \"userMemory\": " << CalculatorMemory << ",\n";
  out << "  \"userMemoryPercent\": " << UserMemoryPercent(f.CompiledLength) << "\n";
  out << "}\n";
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("info", args, {}, {"--json"}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("info");
    return ExitOk;
  }
  if (a.Positional.empty()) return UsageError("info", "missing FILE.LVL", io);
  if (a.Positional.size() > 1) return UsageError("info", "too many arguments", io);
  const std::string& input = a.Positional[0];
  CompiledInput compiled;
  if (!LoadDocument(input, io, &compiled)) return ExitFailure;
  Facts f = Gather(State.Document);
  f.Compiled = compiled;
  if (a.Options.count("--json"))
    WriteJson(input, f, io.Out);
  else
    WriteText(ShownName(input), f, io.Out);
  io.Out.flush();
  return io.Out ? ExitOk : StandardOutputFailed(io);
}
