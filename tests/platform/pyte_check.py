#!/usr/bin/python3
"""Feeds the renderer's frames into pyte and checks every cell and the cursor against the grid meant.

Input (written by the renderer test): per frame a line "frame WIDTH HEIGHT DEPTH BYTES CURSOR X Y", the
frame's bytes, then HEIGHT lines of WIDTH cells "glyph:fg:bg" (hex; fg and bg are the renderer's
terminal colours, ffffffff for the terminal's own). DEPTH is 0 (16 colours), 1 (256) or 2 (24-bit).
Prints the first differences and exits 1 when a frame is shown wrong.
"""
import sys

import pyte
from pyte import graphics

NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
DEFAULT = 0xFFFFFFFF


def xterm_rgb(index):
    levels = [0, 95, 135, 175, 215, 255]
    if index < 232:
        i = index - 16
        return levels[i // 36] << 16 | levels[i // 6 % 6] << 8 | levels[i % 6]
    grey = 8 + 10 * (index - 232)
    return grey << 16 | grey << 8 | grey


def meant(colour, depth):
    """pyte's name for the renderer's colour. In 16 colours pyte keeps the bright ones as bold, so only
    the hue is compared there."""
    if colour == DEFAULT:
        return "default"
    if depth == 0:
        return NAMES[colour % 8]
    rgb = xterm_rgb(colour) if depth == 1 else colour
    return "%06x" % rgb


def main():
    data = open(sys.argv[1], "rb").read()
    screen = None
    stream = None
    at = 0
    frames = 0
    wrong = 0
    while at < len(data):
        end = data.index(b"\n", at)
        head = data[at:end].split()
        at = end + 1
        width, height, depth, size, cursor, cx, cy = (int(v) for v in head[1:])
        if screen is None or (screen.columns, screen.lines) != (width, height):
            screen = pyte.Screen(width, height)
            # A terminal holds every cell; pyte stores only those written, and its full erase (ED 2)
            # passes over the others. Storing them all makes it erase as a terminal does.
            for y in range(height):
                for x in range(width):
                    screen.buffer[y][x] = screen.default_char
            stream = pyte.ByteStream(screen)
            stream.feed(b"\x1b[?7l")  # autowrap off, as the device has it
        stream.feed(data[at:at + size])
        at += size + 1
        for y in range(height):
            end = data.index(b"\n", at)
            cells = data[at:end].split()
            at = end + 1
            for x, cell in enumerate(cells):
                glyph, fg, bg = (int(v, 16) for v in cell.split(b":"))
                seen = screen.buffer[y][x]
                blank = glyph in (0x20, 0xA0)
                ok = (seen.data == chr(glyph) and seen.bg == meant(bg, depth)
                      and (blank or seen.fg == meant(fg, depth)))
                if not ok:
                    wrong += 1
                    if wrong <= 5:
                        print(f"frame {frames} cell {x},{y}: meant U+{glyph:04X} fg {meant(fg, depth)} "
                              f"bg {meant(bg, depth)}, pyte shows {seen.data!r} fg {seen.fg} bg {seen.bg}")
        if bool(cursor) == screen.cursor.hidden:
            wrong += 1
            print(f"frame {frames}: cursor {'shown' if cursor else 'hidden'} meant")
        if cursor and (screen.cursor.x, screen.cursor.y) != (cx, cy):
            wrong += 1
            print(f"frame {frames}: cursor at {screen.cursor.x},{screen.cursor.y}, meant {cx},{cy}")
        frames += 1
        if wrong:
            return 1
    print(f"{frames} frames shown exactly")
    return 0 if frames else 1


if __name__ == "__main__":
    sys.exit(main())
