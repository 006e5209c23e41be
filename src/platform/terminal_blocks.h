// The graphics mode's cells: the picture as half blocks ('▀', top pixel as foreground, bottom as
// background; a cell whose two pixels are alike as a space on their colour), black cells under an
// image, and the status line. Pure: no terminal is needed.
#pragma once

#include <string_view>

#include "platform/device.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_render.h"

// The whole terminal while the graphics mode is on: black, the picture as half blocks in block mode,
// blank cells under the image in pixel modes, and the status text (code page 437) on its row, or over
// the half-block picture where it has none.
TermGrid ComposeGraphicsScreen(const Device& device, const GraphicsGeometry& g, std::string_view status,
                               ColourDepth depth);
// The terminal colour of each palette entry in half blocks. In 256 colours two entries that differ in
// 24-bit never share a colour, so that no grid line or wall merges into a neighbouring shade: each
// distinct colour takes the nearest entry of the colour cube and the grey ramp (16..255) that no
// other has taken, those the 256 have exactly first, then the darkest first.
void HalfBlockColours(const PaletteEntry palette[256], ColourDepth depth, uint32_t colour[256]);
// The same pieces drawn into a grid: the half blocks of a surface, and the status text.
void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth, const uint8_t* rank = nullptr);
void PutStatusLine(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, ColourDepth depth);
// Half-blocks with no row for the status line (the 1:1 view of an 80x25 or 80x24 window): the status
// over the picture's first or last row, whichever is further from the followed point, at the side
// away from it (the bottom left without one), so that the point's position stays in sight.
void PutStatusOverPicture(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, int followX,
                          int followY, ColourDepth depth);
