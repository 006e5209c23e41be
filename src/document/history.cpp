#include "document/history.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "document/state.h"

namespace {

constexpr size_t DocumentBytes = sizeof(LevelFile);
constexpr size_t HeaderBytes = sizeof(LevelFileHeader);
constexpr size_t SlotBytes = sizeof(Level);
// Differing runs closer than this are kept as one: a piece costs more than a few bytes between.
constexpr size_t MergeGap = 16;
constexpr std::string_view UnnamedChange = "CHANGE";

static_assert(offsetof(LevelFile, Levels) == HeaderBytes && sizeof(LevelFile) == HeaderBytes + MaxLevels * SlotBytes);

// `Length` bytes at `Offset` of the document: from `Bytes`, or, for a level that only moved, from
// offset `From` of the state being left.
struct Piece {
  uint32_t Offset;
  uint32_t Length;
  int32_t From;  // -1: the bytes are in Bytes
  std::string Bytes;
};
using Pieces = std::vector<Piece>;

struct Step {
  std::string Name;
  uint64_t Serial;  // names the state the step leads to
  Pieces Back;      // its after state into its before state
  Pieces Forward;   // and back again
  size_t Size;      // the memory it holds
};

struct History {
  LevelFile Kept;           // the document as last kept
  LevelFile Scratch;        // a state rebuilt next to it
  LevelFile Other;
  std::deque<Step> Steps;   // oldest first
  size_t Position = 0;      // Steps[0..Position) are done, the rest can be redone
  uint64_t BaseSerial = 1;  // the state before Steps[0]
  uint64_t NextSerial = 2;
  uint64_t SavedSerial = 1;  // the state the working file holds; 0: none
  size_t Bytes = 0;
  unsigned long Generation = 0;
  uint64_t Replaced = 0;  // bit n - 1: the last walk put another level into slot n
};

// Made on first use: ResetState runs from another file's static initialiser.
History& TheHistory() {
  static std::unique_ptr<History> history = std::make_unique<History>();
  return *history;
}

uint8_t* BytesOf(LevelFile& f) { return reinterpret_cast<uint8_t*>(&f); }
const uint8_t* BytesOf(const LevelFile& f) { return reinterpret_cast<const uint8_t*>(&f); }
size_t SlotOffset(int n) { return HeaderBytes + SlotBytes * size_t(n - 1); }

// The runs of [begin, end) where `from` and `to` differ, as pieces holding `to`'s bytes.
void AddRuns(const uint8_t* from, const uint8_t* to, size_t begin, size_t end, Pieces& out) {
  for (size_t i = begin; i < end;) {
    if (from[i] == to[i]) {
      ++i;
      continue;
    }
    size_t last = i;
    for (size_t j = i + 1; j < end && j <= last + MergeGap; ++j)
      if (from[j] != to[j]) last = j;
    out.push_back(Piece{uint32_t(i), uint32_t(last + 1 - i), -1,
                        std::string(reinterpret_cast<const char*>(to + i), last + 1 - i)});
    i = last + 1;
  }
}

// The slot of `file` that holds exactly `level`, or 0.
int SlotHolding(const LevelFile& file, const Level& level) {
  for (int j = 1; j <= MaxLevels; ++j)
    if (std::memcmp(&file.Levels[j], &level, SlotBytes) == 0) return j;
  return 0;
}

// The pieces that turn `from` into `to`: a level that moved (a MOVE, the levels after a CREATE or a
// DELETE) costs a reference, not its bytes.
Pieces Difference(const LevelFile& from, const LevelFile& to) {
  Pieces out;
  const uint8_t* a = BytesOf(from);
  const uint8_t* b = BytesOf(to);
  AddRuns(a, b, 0, HeaderBytes, out);
  for (int n = 1; n <= MaxLevels; ++n) {
    const size_t at = SlotOffset(n);
    if (std::memcmp(a + at, b + at, SlotBytes) == 0) continue;
    if (const int source = SlotHolding(from, to.Levels[n]))
      out.push_back(Piece{uint32_t(at), uint32_t(SlotBytes), int32_t(SlotOffset(source)), {}});
    else
      AddRuns(a, b, at, at + SlotBytes, out);
  }
  return out;
}

// Turns `into`, which holds the same bytes as `leaving`, into the state the pieces lead to.
void Apply(const Pieces& pieces, const LevelFile& leaving, LevelFile& into) {
  for (const Piece& p : pieces)
    std::memcpy(BytesOf(into) + p.Offset, p.From >= 0 ? BytesOf(leaving) + p.From : reinterpret_cast<const uint8_t*>(p.Bytes.data()),
                p.Length);
}

size_t SizeOf(const Pieces& pieces) {
  static const size_t inPlace = std::string().capacity();  // short strings live inside the piece
  size_t size = pieces.capacity() * sizeof(Piece);
  for (const Piece& p : pieces)
    if (p.Bytes.capacity() > inPlace) size += p.Bytes.capacity() + 1;
  return size;
}

// Sets both directions of a step from its two states and brings the memory count up to date.
void Describe(History& h, Step& step, const LevelFile& before, const LevelFile& after) {
  h.Bytes -= step.Size;
  step.Back = Difference(after, before);
  step.Forward = Difference(before, after);
  step.Back.shrink_to_fit();
  step.Forward.shrink_to_fit();
  step.Size = sizeof(Step) + step.Name.capacity() + SizeOf(step.Back) + SizeOf(step.Forward);
  h.Bytes += step.Size;
}

// The same file with the values the screens derive blanked: the level editor's CompiledSize and
// singleplayer names, and the end routine that every measure of the compiled data rebuilds.
void BlankDerived(LevelFile& f) {
  std::memset(&f.Header.EndCode, 0, sizeof f.Header.EndCode);
  const int singles = f.Header.SingleCount < MaxLevels ? f.Header.SingleCount : MaxLevels;
  for (int n = 1; n <= MaxLevels; ++n) {
    f.Levels[n].CompiledSize = 0;
    if (n <= singles) std::memset(&f.Levels[n].Name, 0, sizeof f.Levels[n].Name);
  }
}

bool OnlyDerivedDiffer(History& h, const LevelFile& a, const LevelFile& b) {
  h.Other = a;
  h.Scratch = b;
  BlankDerived(h.Other);
  BlankDerived(h.Scratch);
  return std::memcmp(&h.Other, &h.Scratch, DocumentBytes) == 0;
}

// The document's derived values, recomputed by a screen, become part of the kept state: the steps on
// either side of it now lead to and from the new bytes, so nothing is lost and no step is made.
void Absorb(History& h) {
  const LevelFile& now = State.Document;
  if (h.Position > 0) {
    Step& done = h.Steps[h.Position - 1];
    h.Scratch = h.Kept;
    Apply(done.Back, h.Kept, h.Scratch);
    Describe(h, done, h.Scratch, now);
  }
  if (h.Position < h.Steps.size()) {
    Step& undone = h.Steps[h.Position];
    h.Scratch = h.Kept;
    Apply(undone.Forward, h.Kept, h.Scratch);
    Describe(h, undone, now, h.Scratch);
  }
  h.Kept = now;
  ++h.Generation;
}

uint64_t CurrentSerial(const History& h) { return h.Position == 0 ? h.BaseSerial : h.Steps[h.Position - 1].Serial; }

void DropRedoSteps(History& h) {
  while (h.Steps.size() > h.Position) {
    h.Bytes -= h.Steps.back().Size;
    h.Steps.pop_back();
  }
}

void KeepWithinBudget(History& h) {
  while (h.Bytes > HistoryBudget && h.Steps.size() > 1 && h.Position > 1) {
    h.BaseSerial = h.Steps.front().Serial;
    h.Bytes -= h.Steps.front().Size;
    h.Steps.pop_front();
    --h.Position;
  }
}

// Whether a piece changes no more of a level than its name and CompiledSize, which the level editor
// derives.
bool OnlyNameAndSize(const Piece& p) {
  const size_t at = (p.Offset - HeaderBytes) % SlotBytes;
  return p.From < 0 && at >= offsetof(Level, Name) && at + p.Length <= offsetof(Level, CompiledSize) + 1;
}

// The slots a step puts other levels into: those it moves a level into or changes more of than what
// is derived, when it moves levels or changes how many there are; none when it only edits levels in
// their places.
uint64_t ReplacedSlots(const Pieces& pieces, const LevelFile& from, const LevelFile& to) {
  const LevelFileHeader& a = from.Header;
  const LevelFileHeader& b = to.Header;
  bool rearranged = a.LevelCount != b.LevelCount || a.SingleCount != b.SingleCount || a.MultiCount != b.MultiCount ||
                    a.RaceCount != b.RaceCount || a.CtfCount != b.CtfCount;
  for (const Piece& p : pieces) rearranged = rearranged || p.From >= 0;
  if (!rearranged) return 0;
  uint64_t slots = 0;
  for (const Piece& p : pieces)
    if (p.Offset >= HeaderBytes && !OnlyNameAndSize(p)) slots |= uint64_t(1) << ((p.Offset - HeaderBytes) / SlotBytes);
  return slots;
}

// Moves the document one step through the history.
void Walk(History& h, const Pieces& pieces) {
  Apply(pieces, h.Kept, State.Document);
  h.Replaced = ReplacedSlots(pieces, h.Kept, State.Document);
  h.Kept = State.Document;
  ++h.Generation;
}

}  // namespace

bool CommitChange(std::string_view what) {
  History& h = TheHistory();
  if (std::memcmp(&State.Document, &h.Kept, DocumentBytes) == 0) return false;
  if (OnlyDerivedDiffer(h, h.Kept, State.Document)) {
    Absorb(h);
    return false;
  }
  DropRedoSteps(h);
  h.Steps.push_back(Step{std::string(what), h.NextSerial++, {}, {}, 0});
  Describe(h, h.Steps.back(), h.Kept, State.Document);
  h.Position = h.Steps.size();
  h.Kept = State.Document;
  h.Replaced = 0;
  ++h.Generation;
  KeepWithinBudget(h);
  return true;
}

void ResetHistory() {
  History& h = TheHistory();
  h.Steps.clear();
  h.Position = 0;
  h.Bytes = 0;
  h.BaseSerial = h.NextSerial++;
  h.SavedSerial = h.BaseSerial;
  h.Kept = State.Document;
  h.Replaced = 0;
  ++h.Generation;
}

bool Undo() {
  History& h = TheHistory();
  CommitChange(UnnamedChange);
  if (h.Position == 0) return false;
  --h.Position;
  Walk(h, h.Steps[h.Position].Back);
  return true;
}

bool Redo() {
  History& h = TheHistory();
  CommitChange(UnnamedChange);
  if (h.Position >= h.Steps.size()) return false;
  Walk(h, h.Steps[h.Position].Forward);
  ++h.Position;
  return true;
}

bool LevelReplaced(int n) { return n >= 1 && n <= MaxLevels && (TheHistory().Replaced >> (n - 1) & 1) != 0; }

std::string_view UndoName() {
  const History& h = TheHistory();
  return h.Position > 0 ? std::string_view(h.Steps[h.Position - 1].Name) : std::string_view();
}

std::string_view RedoName() {
  const History& h = TheHistory();
  return h.Position < h.Steps.size() ? std::string_view(h.Steps[h.Position].Name) : std::string_view();
}

bool DocumentModified() {
  const History& h = TheHistory();
  return CurrentSerial(h) != h.SavedSerial;
}

void MarkSaved() {
  History& h = TheHistory();
  CommitChange(UnnamedChange);
  h.SavedSerial = CurrentSerial(h);
  ++h.Generation;
}

void MarkUnsaved() {
  History& h = TheHistory();
  h.SavedSerial = 0;
  ++h.Generation;
}

const LevelFile& KeptDocument() { return TheHistory().Kept; }
unsigned long HistoryGeneration() { return TheHistory().Generation; }
size_t HistoryBytes() { return TheHistory().Bytes; }
int HistorySteps() { return int(TheHistory().Steps.size()); }

std::string WalkHistory(bool back, bool& changed) {
  const std::string name(back ? UndoName() : RedoName());
  changed = back ? Undo() : Redo();
  if (!changed) return back ? "NOTHING TO UNDO" : "NOTHING TO REDO";
  return (back ? "UNDONE: " : "REDONE: ") + name;
}
