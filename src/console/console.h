// The 80x25 console model over the device's text memory, and the operations every screen uses.
// Coordinates are 1-based screen columns and rows; cursor moves are relative to the output area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// --- colours, panel kinds, help topics ------------------------------------------------------------
// The text colours by their use; DrawScreenFrame makes 1 dark red and 3 pale khaki.
constexpr uint8_t Black = 0;         // every area's background; the version on the status line
constexpr uint8_t BarColour = 1;     // the title bar's rules, the background of every bar
constexpr uint8_t ValueColour = 3;   // current values in items and lists
constexpr uint8_t TextColour = 7;    // item texts, captions, typed input; a label that cannot act
constexpr uint8_t HintColour = 8;    // hints, defaults and the words of the range line
constexpr uint8_t LabelColour = 14;  // item labels, the ">>" marker, the program's name
constexpr uint8_t TitleColour = 15;  // headings and the titles of the bars

// What DrawHeading puts into the information panel.
enum PanelKind : uint8_t {
  PanelNone = 0,
  PanelLevels = 1,            // the levels list, numbered through the whole file
  PanelObjects = 2,           // the objects list of the current level
  PanelLevelFacts = 3,        // "LEVEL INFO"
  PanelFileFacts = 4,         // the working file's facts
  PanelLevelsByCategory = 5,  // the levels list, numbered within each category
  PanelBalls = 8,             // the bouncy balls editor's: no contents, the separator on the bar colour
};

// What H and F1 show in a menu, and which side list Left and Right scroll.
enum HelpTopic : uint8_t {
  HelpNone = 0,  // the help box only closes
  HelpPressF1 = 1,
  HelpChooser = 2,
  HelpMainMenu = 3,
  HelpWorms = 4,
  HelpLevels = 5,   // scrolls the levels list
  HelpObjects = 6,  // scrolls the objects list
  HelpEmpty = 7,
  HelpBalls = 8,    // scrolls the balls list
};

// --- console model -------------------------------------------------------------------------------
// The state (area, cursor, colours) is State.Console; the device's hardware cursor follows the cursor.
// A rectangle of screen cells, inclusive.
struct Area {
  int Left, Top, Right, Bottom;
};
// The fixed regions of every text screen.
constexpr Area WholeScreen{1, 1, 80, 25};
constexpr Area HeadingBar{1, 2, 40, 2};
constexpr Area MenuArea{1, 3, 40, 24};
constexpr Area MarkerColumn{2, 3, 3, 20};
constexpr Area PromptBox{1, 14, 40, 24};  // row 14 is the "INPUT" bar
constexpr Area PromptArea{1, 15, 40, 24};
constexpr Area InfoPanel{42, 2, 80, 13};  // row 2 is the panel's title bar
constexpr Area PanelContents{42, 3, 80, 13};
constexpr Area HelpBox{41, 14, 80, 24};  // row 14 is the "HELP" bar
constexpr Area HelpTextArea{42, 15, 80, 24};
constexpr Area StatusLine{1, 25, 80, 25};

// An area outside the screen or with right < left or bottom < top is ignored.
void SetOutputArea(int left, int top, int right, int bottom);  // cursor to its top-left cell
void SetOutputArea(const Area& area);
void ClearArea();  // spaces in the current colours, cursor to the top-left cell
void SetForeground(int colour);
void SetBackground(int colour);
void MoveCursor(int column, int row);  // within the area; outside it is ignored
int AreaWidth();                       // of the current area, in cells
int AreaHeight();
int CursorColumn();                    // relative to the area
int CursorRow();
// Every byte is written as its glyph (control bytes too); only WriteLineEnd moves to a new row.
// The wrap, and the scroll below the area's bottom row, happen as soon as a row's last cell is
// written: a full last row scrolls at once (a one-row area blanks itself), so a bar that fills its
// row is written in an area one row taller.
void WriteText(std::string_view text);
void WriteChar(uint8_t c);
void WriteLineEnd();
void WriteNumber(long n);
void WriteRightAligned(uint8_t c, int width);  // c at the right of a field of `width` cells
// Backspace, space, Backspace: the cell before the cursor (the previous row's last cell at column 1)
// becomes a space in the current colours, and the cursor stays on it. Nothing at the area's top-left.
void EraseBack();
// One screen cell written directly, outside any area (no wrap, no scroll); cursor and colours stay.
void PutCell(int column, int row, uint8_t c, int foreground, int background);

// Small shapes that the screens repeat.
// An item line's start: the label in 14, then ": " and the text in 7 (no line end; 7 stays set).
void WriteItem(std::string_view label, std::string_view text);
// The same with the label in 7 when the item cannot act now.
void WriteItem(std::string_view label, std::string_view text, bool canAct);
void WriteValue(std::string_view value);          // in colour 3, then back to 7
void WriteIn(int colour, std::string_view text);  // in a colour, which stays set

// --- display --------------------------------------------------------------------------------------
void SetTextMode();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void DrawScreenFrame();
void DrawHeading(uint8_t kind, std::string_view heading);
void CloseHelpBox();
// The level pictured beside the screen where the window has room (0: none), with object `highlight`
// on top as the preview highlights it. DrawHeading clears it: a screen that works on one level asks
// for it again after its heading.
void ShowLiveLevel(int level, int16_t highlight = 0);

// --- menus and prompts ----------------------------------------------------------------------------
constexpr uint8_t MenuSpace = 10;
constexpr uint8_t MenuBack = 255;
// A menu runs down the menu area's rows; one longer than that (the balls editor's) runs in two
// columns of 20 cells, the left one holding the first half of the items.
constexpr int MenuRows = MenuArea.Bottom - MenuArea.Top + 1;
constexpr int MenuColumnWidth = 20;
uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic, uint8_t columns = 1);
// Puts the cursor, in the MenuArea, where item k of such a menu of `count` items starts.
void MoveToMenuItem(int k, int count, int columns);
std::string PromptText(std::string_view caption, std::string_view hint, std::string_view defaultText,
                       uint8_t maxLength);
// A number within minimum..maximum; Enter alone takes the default. A maximum below the minimum is
// raised to it and a default outside the range becomes the nearest value inside, so that no range or
// default (from a damaged file, a shrunk field) can keep the prompt from being left.
int16_t PromptNumber(std::string_view caption, std::string_view hint, int16_t minimum, int16_t defaultValue,
                     int16_t maximum);
int16_t ReadNumber();
// One line with echo at the cursor, edited as in a shell: printable bytes (32..255 but 127) are
// inserted at the cursor, up to 126; Left, Right, Home, End, Ctrl-A and Ctrl-E move it; Backspace,
// Delete and Ctrl-D remove a character, Ctrl-W the word before the cursor, Ctrl-U all before it,
// Ctrl-K all from it, Esc and Down the whole line; Up brings `recall` back. Characters past
// `maxLength` show in the hint colour. The line wraps at the area's right edge from where it starts,
// and the area scrolls up when the line needs rows below it. Enter ends the line with a line end
// after its last character; other control keys and extended keys are ignored.
std::string ReadLine(std::string_view recall, size_t maxLength);
// One key; an extended key is 0 and then its scan code on the next read.
uint8_t ReadKey();
bool KeyPressed();

// --- text functions -------------------------------------------------------------------------------
std::string IntToStr(long n);
std::string ZeroPad(long n, unsigned length);
std::string RepeatChar(uint8_t c, uint8_t count);
std::string UpperCase(std::string_view s);
// A hint that lists names[0..count-1] one to a 40-column row: "0: NONE", "1: LINE", ...
std::string NumberedLines(const char* const names[], int count);

// Code page 437 characters the screens draw.
constexpr uint8_t HorizontalRule = 0xC4;  // '─'
constexpr uint8_t VerticalRule = 0xB3;    // '│'
constexpr uint8_t Beta = 0xE1;            // 'ß'
constexpr uint8_t MiddleDot = 0xFA;       // '·'
