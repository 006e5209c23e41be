// Checks of a picture's geometry that the graphics and the live view tests share.
#pragma once

#include <gtest/gtest.h>

#include "platform/terminal_geometry.h"

// The picture's scale and its cells, as the tests' case tables give them.
inline void ExpectPlacement(const GraphicsGeometry& g, int shrink, int zoom, int column, int row, int columns, int rows) {
  EXPECT_EQ(g.Shrink, shrink);
  EXPECT_EQ(g.Zoom, zoom);
  EXPECT_EQ(g.Column, column);
  EXPECT_EQ(g.Row, row);
  EXPECT_EQ(g.Columns, columns);
  EXPECT_EQ(g.Rows, rows);
}
