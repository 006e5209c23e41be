// The records of the working file, laid out byte for byte as they are stored.
// Loading and saving copy these bytes; nothing is serialised field by field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// EndType is the one 16-bit field; it is stored little-endian and read in place.
static_assert(std::endian::native == std::endian::little, "the records assume a little-endian host");

#pragma pack(push, 1)

// An array numbered from 1, as every table of the document is (level 1..64, object 1..128 ...).
template <typename T, int N>
struct OneBased {
  T Items[N];
  T& operator[](int i) { return Items[i - 1]; }
  const T& operator[](int i) const { return Items[i - 1]; }
  static constexpr int Count = N;
};

// A length byte, then N character bytes; only Length of them mean anything, the rest are kept as found.
template <int N>
struct CountedString {
  uint8_t Length;
  uint8_t Chars[N];

  static constexpr int Max = N;
  int Size() const { return Length < N ? Length : N; }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(Chars), Size()); }
  // Leaves the bytes beyond the new length as they were.
  void Set(std::string_view s) {
    size_t n = s.size() < size_t(N) ? s.size() : size_t(N);
    Length = uint8_t(n);
    for (size_t i = 0; i < n; ++i) Chars[i] = uint8_t(s[i]);
  }
};

struct Sprite {
  uint8_t Size;
  OneBased<uint8_t, 8> Rows;
};

struct BouncyBall {
  uint8_t Y;
  uint8_t X;
  uint8_t Direction;  // bit 0: right, bit 1: up
};

struct WormStart {
  uint8_t Direction;  // 256ths of a turn: 0 down, 64 right, 128 up, 192 left
  uint8_t Y;
  uint8_t X;
};

enum ObjectType : int8_t { ObjNone = 0, ObjLine = 1, ObjFatLine = 2, ObjBar = 3, ObjCircle = 4 };

struct LevelObject {
  int8_t Type;  // negated while disabled
  uint8_t X1;
  uint8_t Y1;
  uint8_t X2;
  uint8_t Y2;
};

// A level record with room for `ObjectSlots` objects: 128 in this format, 32 in the previous one.
template <int ObjectSlots>
struct LevelRecord {
  CountedString<22> Description;
  CountedString<22> Name;
  uint8_t CompiledSize;
  uint8_t PeaCount;
  uint8_t Delay;
  uint8_t Growth;
  uint8_t StartLength;
  uint8_t SpriteSize;
  OneBased<uint8_t, 8> SpriteRows;
  uint8_t BallCount;
  OneBased<BouncyBall, 32> Balls;
  OneBased<WormStart, 4> Worms;
  uint8_t FieldWidth;
  uint8_t FieldHeight;
  uint8_t Flag1Y;  // race levels: VerticalLapBorder
  uint8_t Flag1X;  // race levels: HorizontalLapBorder
  uint8_t Flag2Y;
  uint8_t Flag2X;
  uint8_t ObjectCount;
  OneBased<LevelObject, ObjectSlots> Objects;

  uint8_t& VerticalLapBorder() { return Flag1Y; }
  uint8_t& HorizontalLapBorder() { return Flag1X; }
  uint8_t VerticalLapBorder() const { return Flag1Y; }
  uint8_t HorizontalLapBorder() const { return Flag1X; }
};
using Level = LevelRecord<128>;

struct LevelFileHeader {
  uint8_t Signature[15];
  uint8_t FileVersion;
  CountedString<32> Title;
  CountedString<64> Description;
  uint8_t Reserved1[256];
  uint8_t SingleCount;
  uint8_t MultiCount;
  uint8_t RaceCount;
  uint8_t CtfCount;
  uint8_t LevelCount;
  OneBased<uint8_t, 9> GameFirst;
  uint8_t Reserved2;
  OneBased<uint8_t, 9> GameLast;
  uint8_t Reserved3;
  Sprite DefaultSprite;
  uint16_t EndType;
  CountedString<255> EndMessage;
  CountedString<255> EndCode;
  uint8_t Reserved4[256];
  uint8_t HiscoreName[3];
};

#pragma pack(pop)

constexpr int MaxLevels = 64;
constexpr int GameTypeCount = 9;
constexpr int MaxBalls = 32;
constexpr int MaxWorms = 4;
constexpr int MaxObjects = 128;
constexpr int MaxSpriteSize = 8;
constexpr int CurrentFileVersion = 53;

// The nine game modes; GameFirst and GameLast are indexed by them.
enum GameType : uint8_t {
  GameSingleplayer = 1,
  GamePeaworm = 2,
  GameTron = 3,
  GameDeathmatch = 4,
  GameFoodmatch = 5,
  GameMultifoodm = 6,
  GameTimematch = 7,
  GameRace = 8,
  GameCtf = 9,
};

// What the game shows after its last level (EndType).
enum EndTypeId : uint16_t { EndTypeNone = 0, EndTypeMessage = 1, EndTypeSmallerMsg = 2 };

static_assert(sizeof(Sprite) == 9);
static_assert(sizeof(BouncyBall) == 3 && sizeof(WormStart) == 3 && sizeof(LevelObject) == 5);
static_assert(sizeof(Level) == 816);
static_assert(offsetof(Level, Name) == 23);
static_assert(offsetof(Level, CompiledSize) == 46);
static_assert(offsetof(Level, PeaCount) == 47);
static_assert(offsetof(Level, Delay) == 48);
static_assert(offsetof(Level, Growth) == 49);
static_assert(offsetof(Level, StartLength) == 50);
static_assert(offsetof(Level, SpriteSize) == 51);
static_assert(offsetof(Level, SpriteRows) == 52);
static_assert(offsetof(Level, BallCount) == 60);
static_assert(offsetof(Level, Balls) == 61);
static_assert(offsetof(Level, Worms) == 157);
static_assert(offsetof(Level, FieldWidth) == 169);
static_assert(offsetof(Level, FieldHeight) == 170);
static_assert(offsetof(Level, Flag1Y) == 171);
static_assert(offsetof(Level, Flag1X) == 172);
static_assert(offsetof(Level, Flag2Y) == 173);
static_assert(offsetof(Level, Flag2X) == 174);
static_assert(offsetof(Level, ObjectCount) == 175);
static_assert(offsetof(Level, Objects) == 176);

static_assert(sizeof(LevelFileHeader) == 1177);
static_assert(offsetof(LevelFileHeader, FileVersion) == 15);
static_assert(offsetof(LevelFileHeader, Title) == 16);
static_assert(offsetof(LevelFileHeader, Description) == 49);
static_assert(offsetof(LevelFileHeader, Reserved1) == 114);
static_assert(offsetof(LevelFileHeader, SingleCount) == 370);
static_assert(offsetof(LevelFileHeader, MultiCount) == 371);
static_assert(offsetof(LevelFileHeader, RaceCount) == 372);
static_assert(offsetof(LevelFileHeader, CtfCount) == 373);
static_assert(offsetof(LevelFileHeader, LevelCount) == 374);
static_assert(offsetof(LevelFileHeader, GameFirst) == 375);
static_assert(offsetof(LevelFileHeader, Reserved2) == 384);
static_assert(offsetof(LevelFileHeader, GameLast) == 385);
static_assert(offsetof(LevelFileHeader, Reserved3) == 394);
static_assert(offsetof(LevelFileHeader, DefaultSprite) == 395);
static_assert(offsetof(LevelFileHeader, EndType) == 404);
static_assert(offsetof(LevelFileHeader, EndMessage) == 406);
static_assert(offsetof(LevelFileHeader, EndCode) == 662);
static_assert(offsetof(LevelFileHeader, Reserved4) == 918);
static_assert(offsetof(LevelFileHeader, HiscoreName) == 1174);

// The document: the header and 64 level slots. Slots above LevelCount keep what they last held.
struct LevelFile {
  LevelFileHeader Header;
  OneBased<Level, MaxLevels> Levels;
};

// The first 15 bytes of every working file: "Tunnelix053", 0x00, "LVL".
inline constexpr uint8_t Signature[15] = {'T', 'u', 'n', 'n', 'e', 'l', 'i', 'x', '0', '5', '3', 0x00, 'L', 'V', 'L'};
// The same place in a file of the previous format ("V52", version byte 95), which levelconv converts:
// "Tunnelix", 0xE1, "95", 0x00, "LVL".
inline constexpr uint8_t OldSignature[15] = {'T', 'u', 'n', 'n', 'e', 'l', 'i', 'x', 0xE1, '9', '5', 0x00, 'L', 'V', 'L'};

enum class LevelCategory : uint8_t { Singleplayer, Multiplayer, Race, Ctf };

extern const char* const GameTypeNames[10];    // index 1..9
extern const char* const ObjectTypeNames[5];   // index 0..4
extern const char* const EndTypeNames[3];      // index 0..2

// The header of a new file: the built-in initial values.
LevelFileHeader InitialHeader();

// Where the levels of each category stand, by the counts of the header as they are now. Levels are
// stored grouped: singleplayer 1..S, then multiplayer, race and CTF.
LevelCategory CategoryOf(const LevelFileHeader& h, int n);
LevelCategory CategoryOfGameType(int gameType);
int CategoryCount(const LevelFileHeader& h, LevelCategory category);
uint8_t& CategoryCount(LevelFileHeader& h, LevelCategory category);
int FirstLevelOf(const LevelFileHeader& h, LevelCategory category);  // its first level's overall number
int LastLevelOf(const LevelFileHeader& h, LevelCategory category);   // FirstLevelOf - 1 when it is empty
int NumberWithinCategory(const LevelFileHeader& h, int n);           // 1 for each category's first level
// "singleplayer", "multiplayer", "race", "CTF".
const char* CategoryName(LevelCategory category);
