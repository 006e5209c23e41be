// The one seam between the program and the machine: video memory, keyboard, mouse, time, cursor.
// The console model and the graphics primitives write straight into the memory below; the device
// shows it to the user whenever the program waits (ReadKey, KeyPressed, Delay, mouse reads).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int GraphicsWidth = 320;
constexpr int GraphicsHeight = 200;

enum class VideoMode : uint8_t { Text, Graphics };

// One text cell: a code page 437 byte and its colours.
struct TextCell {
  uint8_t Char = ' ';
  uint8_t Fg = 7;  // 0..15
  uint8_t Bg = 0;  // 0..7
  bool operator==(const TextCell&) const = default;
};

struct PaletteEntry {
  uint8_t R, G, B;  // 6-bit intensities, 0..63
  bool operator==(const PaletteEntry&) const = default;
};

// The plain keys the screens act on, as ReadKey returns them.
enum KeyByte : uint8_t {
  KeyExtended = 0,  // an extended key: its scan code is the next byte
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyEsc = 27,
  KeySpace = ' ',
  KeyMinus = '-',
  KeyPlus = '+',
  // The line editing keys of the text prompt and the menus' undo and redo (Ctrl-_ is what Ctrl-/
  // sends), the only other control keys that reach the program; every other screen ignores them.
  KeyCtrlA = 1, KeyCtrlD = 4, KeyCtrlE = 5, KeyCtrlK = 11, KeyCtrlU = 21, KeyCtrlW = 23,
  KeyCtrlR = 18, KeyCtrlUnderscore = 31,
};

// Extended keys arrive as 0 and then one of these scan codes.
enum ScanCode : uint8_t {
  KeyShiftTab = 15,
  KeyF1 = 59, KeyF2 = 60, KeyF3 = 61, KeyF4 = 62, KeyF5 = 63, KeyF6 = 64, KeyF7 = 65, KeyF8 = 66,
  KeyF9 = 67, KeyF10 = 68, KeyHome = 71, KeyUp = 72, KeyPgUp = 73, KeyLeft = 75, KeyRight = 77,
  KeyEnd = 79, KeyDown = 80, KeyPgDn = 81, KeyIns = 82, KeyDel = 83, KeyF11 = 133, KeyF12 = 134,
  // An arrow with Shift or Ctrl (the PC's codes for Ctrl): the graphics screens step by 8 with them.
  KeyCtrlLeft = 115, KeyCtrlRight = 116, KeyCtrlUp = 141, KeyCtrlDown = 145,
  // Alt and a letter, as a PC keyboard reports them: the menus' redo and undo.
  KeyAltE = 18, KeyAltU = 22,
};

// The plain arrow of an arrow with Shift or Ctrl, which the menus and prompts take as that arrow;
// any other scan code as it is.
constexpr uint8_t PlainArrow(uint8_t scan) {
  switch (scan) {
    case KeyCtrlLeft: return KeyLeft;
    case KeyCtrlRight: return KeyRight;
    case KeyCtrlUp: return KeyUp;
    case KeyCtrlDown: return KeyDown;
    default: return scan;
  }
}

// Who reads a paste (a text pasted into the terminal): the prompts say so while they wait.
enum class PasteTarget : uint8_t { None, Line, Number };

// The keys of a pasted text for its reader: all of them for a line, the digits for a number, none
// elsewhere (outside a prompt a paste is dropped whole).
std::string PastedKeys(std::string_view pasted, PasteTarget reader);

// The level beside the text screen (the live view), where the window has room for it: the part
// Width x Height from the top-left of a 320x200 picture of palette indices, its palette, and a line
// of code page 437 text under it. Text mode only; LiveViewHook keeps it up to date.
struct LiveView {
  bool Shown = false;
  int Width = 0, Height = 0;
  uint8_t Pixels[GraphicsWidth * GraphicsHeight] = {};
  PaletteEntry Palette[256] = {};
  std::string Caption;
  // The part of the caption shown in the hint colour, as a prompt shows what is past its limit
  // (a record's size over its one byte); MarkLength 0: none.
  int MarkFrom = 0, MarkLength = 0;
  std::string Source;  // what the hook made the picture from, so that it can tell when nothing changed
};

// The pointer over the picture: where it is (0..319, 0..199), or where SetMousePosition put it until
// it moves again, and the buttons.
struct MouseState {
  int X = 0;
  int Y = 0;
  int Buttons = 0;  // LeftButton | RightButton | MiddleButton
  bool operator==(const MouseState&) const = default;
};
constexpr int LeftButton = 1, RightButton = 2, MiddleButton = 4;

class Device {
 public:
  virtual ~Device() = default;

  // Video memory, row-major, zero-based indices: Text[row][column], Pixels[y * 320 + x].
  TextCell Text[TextRows][TextColumns];
  uint8_t Pixels[GraphicsWidth * GraphicsHeight] = {};
  PaletteEntry Palette[256] = {};
  VideoMode Mode = VideoMode::Text;

  // Hardware cursor, 1-based screen cell; shown in text mode where the console leaves it.
  int CursorColumn = 1;
  int CursorRow = 1;
  bool CursorVisible = true;
  // Set by the line and number input while they read; a paste goes to them as typed keys.
  PasteTarget PasteReader = PasteTarget::None;

  // Graphics mode, outside the 320x200 picture: a line of code page 437 text shown under it where the
  // window has room, and the point that a view too small for the whole picture keeps in sight (the
  // placement cursor; NoPoint for none), with the part of the picture from its top-left corner worth
  // showing round it (the level's field), which such a view keeps to where the point lets it.
  // SetGraphicsMode clears them.
  static constexpr int NoPoint = -1;
  std::string GraphicsCaption;
  int FollowX = NoPoint, FollowY = NoPoint;
  int FollowWidth = GraphicsWidth, FollowHeight = GraphicsHeight;
  // Graphics mode: a view that shrinks the picture shows for each block the index in it that ranks
  // highest here, the higher index on a tie. SetGraphicsMode ranks every index by its own value.
  uint8_t ShrinkRank[256] = {};

  LiveView Live;

  // Text mode: clears the screen and restores the standard text palette.
  virtual void SetTextMode();
  // Graphics mode: clears the 320x200 surface to index 0, the caption, the followed point and the
  // shrink ranks.
  virtual void SetGraphicsMode();
  virtual void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

  virtual bool KeyPressed() = 0;
  // One byte; an extended key is 0 and then its scan code on the next call.
  virtual uint8_t ReadKey() = 0;

  // The mouse driver's reset and status: true when a mouse can be used.
  virtual bool ResetMouse() = 0;
  // The terminal shows its own pointer: a reading is where the pointer is over the picture shown.
  // Each press and release is read once, in turn, with where it happened, before the pointer's later
  // moves. Setting the position only records where keys moved the point; the reading gives it back,
  // as it was set, until the pointer moves.
  virtual MouseState ReadMouse() = 0;
  virtual void SetMousePosition(int x, int y) = 0;

  virtual void Delay(int milliseconds) = 0;
  // The device's clock in milliseconds: monotonic on a terminal; a test device's moves only with the
  // pauses and delays of its script.
  virtual int64_t NowMs() = 0;
  // When ReadKey last returned a key, on that clock.
  int64_t LastKeyMs = 0;

  // Ends the session: the terminal is given back as it was, then rows first..last (1-based) of the
  // text memory are written into it, so that a farewell or a report stays visible. first > last
  // writes nothing.
  virtual void Close(int firstRow, int lastRow) = 0;
};

// Called by the device whenever the program waits, before it presents or reads: hands the rescue
// copy (platform/rescue_copy.h) the open document as it now is, which a signal that ends the program
// then writes from its handler. Set by main(); none: such a signal ends it without a copy.
extern void (*RescueCopyHook)();

// Called by the device in text mode before it presents, where the window has room for the live view
// (a test device: at every wait): brings the view up to date from the document, or sets Shown to
// false for an empty room. Set by main(); none: the room stays empty.
extern void (*LiveViewHook)(LiveView& view);

// Called by the device while the program waits for a key and none is pending (in ReadKey, and in a
// KeyPressed that finds none): the work that waits for a pause in the typing, such as the autosave
// and the end of a message. Returns in how many milliseconds it wants to be called again (-1: not
// before the next key). Set by main(); none: nothing waits.
extern int (*IdleHook)();

// The standard VGA text colours 0..15 as 6-bit intensities.
extern const PaletteEntry StandardTextPalette[16];

// The device the program runs on; set once by main() or by a test.
Device& TheDevice();
void SetDevice(Device* device);

// The keyboard as the screens empty it, through TheDevice().
void FlushKeyboard();  // reads and discards every pending key byte
void DiscardKey();     // waits for one key and discards it, both bytes of an extended key
