#include "tests/support/crafted_documents.h"

#include "compiler/derived_fields.h"
#include "tests/support/documents.h"

namespace {

void Objects(int n, std::initializer_list<LevelObject> objects) {
  Level& lv = LevelAt(n);
  for (const LevelObject& o : objects) lv.Objects[++lv.ObjectCount] = o;
}

}  // namespace

void MakePack(int s, int m, int r, int k) {
  MakeDocument(s, m, r, k);
  LevelFileHeader& h = Header();
  auto range = [&](int g, int count) {
    h.GameFirst[g] = count > 0 ? 1 : 0;
    h.GameLast[g] = uint8_t(count);
  };
  range(1, s);
  for (int g = 2; g <= 7; ++g) range(g, m);
  range(8, r);
  range(9, k);
  RefreshSizes();
}

void RefreshSizes() {
  for (int n = 1; n <= Header().LevelCount; ++n) RefreshLevelDerivedFields(State.Document, n);
}

void MakeCrafted(const CraftedDocument& d) {
  ResetState();
  MakePack(3, 2, 1, 1);
  d.Craft();
  if (!d.KeepSizes) RefreshSizes();
}

const std::vector<CraftedDocument> CraftedDocuments = {
    {"a clean pack", [] {}, {}},
    // The header and the game types.
    {"singleplayer range starts past the levels", [] { Header().GameFirst[1] = 4, Header().GameLast[1] = 4; },
     {"game type 1 (SINGLEPLAYER): GameFirst 4 is past the 3 singleplayer levels"}},
    {"singleplayer range ends past the levels", [] { Header().GameLast[1] = 5; },
     {"game type 1 (SINGLEPLAYER): GameLast 5 is past the 3 singleplayer levels"}},
    {"a range that ends before it starts", [] { Header().GameFirst[3] = 2, Header().GameLast[3] = 1; },
     {"game type 3 (TRON): GameLast 1 is before GameFirst 2"}},
    {"race range past the race levels", [] { Header().GameLast[8] = 3; },
     {"game type 8 (RACE): GameLast 3 is past the 1 race level"}},
    {"CTF range in a category without levels", [] { Header().GameFirst[9] = 2, Header().GameLast[9] = 2; },
     {"game type 9 (CTF): GameFirst 2 is past the 1 CTF level"}},
    {"a game type on without a level of its category",
     [] {
       MakePack(3, 2, 0, 1);
       Header().GameFirst[8] = Header().GameLast[8] = 1;
     },
     {"game type 8 (RACE): is on (GameFirst 1) with no race levels"}},
    {"end message too long for MESSAGE",
     [] { Header().EndType = 1, Header().EndMessage.Set(std::string(246, 'x')); },
     {"header: EndMessage is 246 characters, the MESSAGE routine holds 245"}},
    {"end message too long for SMALLER MSG",
     [] { Header().EndType = 2, Header().EndMessage.Set(std::string(240, 'x')); },
     {"header: EndMessage is 240 characters, the SMALLER MSG routine holds 239"}},
    {"unknown end type", [] { Header().EndType = 3; },
     {"header: EndType is 3, not 0 (NONE), 1 (MESSAGE) or 2 (SMALLER MSG)"}},
    {"title too long", [] { Header().Title.Length = 33; }, {"header: Title is 33 characters, more than 32"}},
    {"default sprite without size", [] { Header().DefaultSprite.Size = 0; },
     {"header: DefaultSprite size is 0, not 1..8"}},
    // Sizes.
    {"stale CompiledSize", [] { LevelAt(2).CompiledSize = 99; }, {"level 2: CompiledSize is 99, the record is 12 bytes"},
     true},
    {"record too large for CompiledSize",
     [] {
       for (int k = 0; k < 50; ++k) Objects(7, {{ObjLine, 10, 10, 20, 20}});
     },
     {"level 7: record is 278 bytes, more than the 255 that CompiledSize holds"}},
    {"level block past 3968 bytes",
     [] {
       MakePack(0, 17, 0, 0);
       for (int n = 1; n <= 17; ++n)
         for (int k = 0; k < 46; ++k) Objects(n, {{ObjLine, 10, 10, 20, 20}});
     },
     {"level block: 4325 bytes, more than the 3968 that fit below address 0xFFFF"}},
    // Where things lie.
    {"singleplayer worm in the frame", [] { LevelAt(1).Worms[1].X = 126; },
     {"level 1: worm 1 at (126,2) is outside the field: X 2..125, Y 2..54"}},
    {"multiplayer worm 4 below a smaller field", [] { LevelAt(4).FieldHeight = 50; },
     {"level 4: worm 4 at (63,54) is outside the field: X 2..125, Y 2..47"}},
    {"CTF flag past the frame", [] { LevelAt(7).Flag2X = 123; },
     {"level 7: flag 2 at (123,27) is outside the field: X 2..122, Y 2..51"}},
    {"CTF flag of the level's own sprite", [] { LevelAt(7).SpriteSize = 8, LevelAt(7).Flag1Y = 48; },
     {"level 7: flag 1 at (8,48) is outside the field: X 2..118, Y 2..47"}},
    {"race lap border outside", [] { LevelAt(6).VerticalLapBorder() = 127; },
     {"level 6: VerticalLapBorder 127 is outside the field: 2..126"}},
    {"race horizontal lap border outside", [] { LevelAt(6).HorizontalLapBorder() = 1; },
     {"level 6: HorizontalLapBorder 1 is outside the field: 2..55"}},
    {"line past the right edge", [] { Objects(2, {{ObjLine, 100, 10, 130, 20}}); },
     {"level 2: object 1 (LINE) is outside the field (128x57): columns 100..130, rows 10..20"}},
    {"fat line one past the bottom", [] { Objects(2, {{ObjFatLine, 10, 50, 20, 56}}); },
     {"level 2: object 1 (FAT LINE) is outside the field (128x57): columns 10..21, rows 50..57"}},
    {"circle above the top", [] { Objects(3, {{ObjLine, 5, 5, 6, 6}, {ObjCircle, 20, 5, 10, 0}}); },
     {"level 3: object 2 (CIRCLE) is outside the field (128x57): columns 10..30, rows -5..15"}},
    {"bar taller than a wide field", [] { LevelAt(5).FieldWidth = 200, Objects(5, {{ObjBar, 150, 50, 180, 10}}); },
     {"level 5: object 1 (BAR) is outside the field (200x57): columns 150..180, rows 50..59"}},
    {"object of an unknown type", [] { Objects(1, {{7, 1, 2, 3, 4}}); }, {"level 1: object 1 has Type 7, not 1..4"}},
    {"ball outside the field", [] { LevelAt(1).BallCount = 1, LevelAt(1).Balls[1] = {20, 200, 0}; },
     {"level 1: ball 1 at (200,20) is outside the field (128x57)"}},
    {"ball direction", [] { LevelAt(1).BallCount = 1, LevelAt(1).Balls[1] = {20, 20, 4}; },
     {"level 1: ball 1 Direction is 4, not 0..3"}},
    // Values beyond the editor's limits.
    {"too many balls", [] { LevelAt(2).BallCount = 33; }, {"level 2: BallCount is 33, more than 32"}},
    {"too many objects", [] { LevelAt(2).ObjectCount = 129; }, {"level 2: ObjectCount is 129, more than 128"}},
    {"sprite too large", [] { LevelAt(3).SpriteSize = 9; }, {"level 3: SpriteSize is 9, more than 8"}},
    {"name too long", [] { LevelAt(4).Name.Length = 23; }, {"level 4: Name is 23 characters, more than 22"}},
    {"field too narrow",
     [] { LevelAt(6).FieldWidth = 4; },
     {"level 6: FieldWidth is 4, less than 5",
      "level 6: worm 1 at (2,23) is outside the field: X 2..1, Y 2..54",
      "level 6: worm 2 at (125,23) is outside the field: X 2..1, Y 2..54",
      "level 6: worm 3 at (2,35) is outside the field: X 2..1, Y 2..54",
      "level 6: worm 4 at (125,35) is outside the field: X 2..1, Y 2..54",
      "level 6: VerticalLapBorder 63 is outside the field: 2..2",
      "level 6: no place where a worm fits: no 4x4 square of the 4x57 field is clear of walls"}},
    {"singleplayer level without peas", [] { LevelAt(3).PeaCount = 0; },
     {"level 3: PeaCount is 0, a singleplayer level needs at least 1"}},
    {"worms of no length", [] { LevelAt(5).StartLength = 0; }, {"level 5: StartLength is 0, less than 1"}},
    // On the level's picture.
    {"a worm one pixel inside a wall", [] { Objects(1, {{ObjBar, 66, 2, 70, 10}}); },
     {"level 1: worm 1 at (63,2) starts in a wall: its 4x4 square touches object 1 (BAR)"}},
    {"two worms on the same square", [] { LevelAt(4).Worms[3] = WormStart{0, 29, 4}; },
     {"level 4: worm 3 at (4,29) starts on the square of worm 1 at (2,28)"}},
    {"a flag inside a wall", [] { Objects(7, {{ObjBar, 11, 20, 20, 20}}); },
     {"level 7: flag 1 at (8,27) is inside a wall: its 4x4 square touches object 1 (BAR)"}},
    {"a ball on a wall's edge", [] { LevelAt(2).BallCount = 1, LevelAt(2).Balls[1] = {20, 20, 0}, Objects(2, {{ObjLine, 21, 10, 21, 40}}); },
     {"level 2: ball 1 at (20,20) is inside a wall: object 1 (LINE)"}},
    {"nowhere for the worm",
     [] {
       Level& lv = LevelAt(3);
       lv.SpriteSize = 1;
       lv.Worms[1] = WormStart{0, 54, 125};
       Objects(3, {{ObjBar, 2, 2, 124, 52}});
     },
     {"level 3: no place where a worm fits: no 1x1 square of the 128x57 field is clear of walls"}},
};
