// The room around the text screen: where the 80x25 screen and the live view (the level beside the
// menus) go in a window, the view's geometry, and its cells. Pure: no terminal is needed to run or
// test any of it.
#pragma once

#include "platform/device.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_render.h"

// What a level's picture always covers (its grid); the room is measured for a picture of this size,
// so that where the text screen stands depends on the window alone.
constexpr int LiveRoomWidth = 256, LiveRoomHeight = 192;
// Smaller than the many-levels screen's maps at their default size, and the room is not worth it.
constexpr int LiveMostShrink = 5;

struct LiveLayout {
  int TextColumn = 0, TextRow = 0;  // the text screen's top-left cell, zero-based
  bool Room = false;
  bool Beside = false;  // the room is right of the text screen, else below it
  int RoomColumn = 0, RoomRow = 0, RoomColumns = 0, RoomRows = 0;
  bool operator==(const LiveLayout&) const = default;
};

// The room right of the text screen where a picture of LiveRoomWidth x LiveRoomHeight fits there
// with a caption row under it, else below the screen, else none (the screen centred as ever, as it is
// when the view is not wanted). With a room the text screen and the view are centred together, so
// the text screen moves aside.
LiveLayout LiveLayoutFor(GraphicsMeans means, const WindowMetrics& window, bool wanted = true);

// A picture of width x height pixels in the layout's room: scaled as the graphics screens scale
// (largest whole zoom, else smallest shrink keeping each block's highest index), its caption on
// StatusRow. Half-blocks where the cell size is unknown; Columns 0 where it does not fit.
GraphicsGeometry LiveViewGeometry(GraphicsMeans means, const WindowMetrics& window, const LiveLayout& layout,
                                  int width, int height);

// The view's cells: half-blocks, or blank cells under an image that the renderer never erases or
// writes over while the image stays (writing over a sixel image erases it), and the caption.
void PutLiveView(TermGrid& grid, const LiveView& view, const GraphicsGeometry& g, ColourDepth depth);
