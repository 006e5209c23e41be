// A terminal emulator (libvterm) to feed the device's output into and read the resulting screen.
#pragma once

#include <vterm.h>

#include <string>

#include "platform/terminal_cp437.h"
#include "platform/terminal_render.h"

struct EmulatedTerminal {
  VTerm* vt;
  VTermScreen* screen;
  bool cursorVisible = true;
  bool altScreen = false;

  EmulatedTerminal(int columns, int rows) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &EmulatedTerminal::OnProperty, nullptr, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  static int OnProperty(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = value->boolean;
    return 1;
  }

  void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

  VTermScreenCell Cell(int x, int y) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen, VTermPos{y, x}, &cell);
    return cell;
  }
  char32_t Glyph(int x, int y) const {
    uint32_t c = Cell(x, y).chars[0];
    return c == 0 ? U' ' : char32_t(c);
  }
  // Row y as UTF-8, trailing blanks removed.
  std::string Row(int y, int columns) const {
    std::string s;
    for (int x = 0; x < columns; ++x) AppendUtf8(s, Glyph(x, y));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos;
  }
};

// Whether the emulator's colour is the terminal colour the renderer meant.
inline bool SameColour(const VTermColor& seen, uint32_t meant, bool background, ColourDepth depth) {
  if (meant == DefaultColour)
    return background ? VTERM_COLOR_IS_DEFAULT_BG(&seen) : VTERM_COLOR_IS_DEFAULT_FG(&seen);
  if (depth == ColourDepth::TrueColour && VTERM_COLOR_IS_INDEXED(&seen))  // the cube's exact colours, shorter
    return seen.indexed.idx >= 16 && XtermColourRgb(seen.indexed.idx) == meant;
  if (depth == ColourDepth::TrueColour)
    return VTERM_COLOR_IS_RGB(&seen) && seen.rgb.red == (meant >> 16 & 255) &&
           seen.rgb.green == (meant >> 8 & 255) && seen.rgb.blue == (meant & 255);
  return VTERM_COLOR_IS_INDEXED(&seen) && seen.indexed.idx == meant;
}

// Whether the emulator's cell shows a picture's two pixels, top and bottom, in the terminal colours
// meant: an upper half block, a lower one with the colours swapped, or a space where they are alike.
inline bool ShowsPixels(const VTermScreenCell& cell, uint32_t top, uint32_t bottom, ColourDepth depth) {
  const char32_t glyph = cell.chars[0] ? char32_t(cell.chars[0]) : U' ';
  if (glyph == U'▀') return SameColour(cell.fg, top, false, depth) && SameColour(cell.bg, bottom, true, depth);
  if (glyph == U'▄') return SameColour(cell.fg, bottom, false, depth) && SameColour(cell.bg, top, true, depth);
  return glyph == U' ' && SameColour(cell.bg, top, true, depth) && SameColour(cell.bg, bottom, true, depth);
}
