// The fixed regions of every text screen, in 1-based screen columns and rows.
#pragma once

// A rectangle of screen cells, inclusive.
struct Area {
  int Left, Top, Right, Bottom;
};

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
