// The program the pty tests run: this test binary started again with TUNNELIX_TERM_CHILD set. It runs
// before main(), so GoogleTest never starts in the child.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "live_picture.h"
#include "platform/rescue_copy.h"
#include "platform/terminal_device.h"
#include "tests/support/device_screen.h"

namespace {


// The live view: drawn anew at each presentation, the step and whether it is shown set by keys.
int LiveStep = 0;
bool LiveHidden = false;
void LiveHook(LiveView& view) {
  if (LiveHidden)
    view.Shown = false;
  else
    DrawLivePicture(view, LiveStep);
}

// Keys: m moves the menu marker, p changes the picture, h hides or shows it, g opens a graphics screen
// until the next key; q ends.
void LiveScreens(Device& device) {
  LiveViewHook = LiveHook;
  PutText(device, 1, 4, ">>", 14);
  int marker = 4;
  for (;;) {
    uint8_t key = device.ReadKey();
    if (key == 'q') return;
    if (key == 'm') {
      PutText(device, 1, marker, "  ");
      marker = marker == 4 ? 5 : 4;
      PutText(device, 1, marker, ">>", 14);
    }
    if (key == 'p') ++LiveStep;
    if (key == 'h') LiveHidden = !LiveHidden;
    if (key == 'g') {
      device.SetGraphicsMode();
      device.SetPaletteEntry(22, 63, 63, 63);
      for (int x = 0; x < 256; ++x) device.Pixels[x] = 22;
      device.ReadKey();
      PutFrame(device);
      PutText(device, 1, 3, "READY", 15);
      PutText(device, 1, marker, ">>", 14);
    }
  }
}

// The document: what has been typed. A signal writes it to TUNNELIX_TERM_RESCUE.
std::string typed;
void KeepTyped() {
  if (const char* path = std::getenv("TUNNELIX_TERM_RESCUE")) KeepRescueCopy(path, "typed: " + typed);
}

[[noreturn]] void Run(const char* scenario) {
  TerminalDevice device;
  SetDevice(&device);
  RescueCopyHook = KeepTyped;
  PutFrame(device);
  PutText(device, 1, 3, "READY", 15);
  device.CursorColumn = 3;
  device.CursorRow = 5;
  if (std::strcmp(scenario, "features") == 0) {
    const TerminalFeatures& f = device.Features();
    std::string seen;
    if (f.Answered) seen += " ANSWERED";
    if (f.SynchronizedOutput) seen += " SYNC";
    if (f.Sixel) seen += " SIXEL";
    if (f.SgrPixelMouse) seen += " PIXELMOUSE";
    if (f.KittyGraphics) seen += " KITTY";
    if (f.KittyKeyboard) seen += " KITTYKEYS";
    if (device.ResetMouse()) seen += " MOUSE";
    PutText(device, 1, 6, "FEATURES:" + (seen.empty() ? std::string(" NONE") : seen), 7);
  }
  if (std::strcmp(scenario, "crash") == 0) {
    device.ReadKey();
    // A real fault that no sanitizer reports first: a store to a page that may only be read.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  }
  if (std::strcmp(scenario, "throw") == 0) {
    device.ReadKey();
    throw std::runtime_error("thrown on purpose");
  }
  if (std::strcmp(scenario, "graphics") == 0) {
    // A graphics screen: a picture and a status line until a key other than "s" (which sets the
    // pointer's position to (50,230), below the picture) or "f" (which has the view follow (200,150)),
    // then the text screen again; the mouse, read on the way, is written back as text (and read once
    // more on the text screen), and a left click on the picture draws a white pixel.
    device.ReadKey();
    device.SetGraphicsMode();
    device.SetPaletteEntry(22, 63, 63, 63);
    for (int x = 0; x < 256; ++x) device.Pixels[x] = device.Pixels[GraphicsWidth + x] = 22;
    device.GraphicsCaption = "PICTURE STATUS";
    for (;;) {
      if (device.KeyPressed()) {
        uint8_t key = device.ReadKey();
        if (key == 's') device.SetMousePosition(50, 230);
        else if (key == 'f') device.FollowX = 200, device.FollowY = 150;
        else break;
      }
      MouseState m = device.ReadMouse();
      device.GraphicsCaption = "MOUSE " + std::to_string(m.X) + "," + std::to_string(m.Y) + " " + std::to_string(m.Buttons);
      if ((m.Buttons & 1) && m.X >= 0 && m.X < GraphicsWidth && m.Y >= 0 && m.Y < GraphicsHeight)
        device.Pixels[m.Y * GraphicsWidth + m.X] = 22;
    }
    device.SetTextMode();
    PutFrame(device);
    PutText(device, 1, 3, "BACK " + std::to_string(device.ReadMouse().Buttons), 15);
  }
  if (std::strcmp(scenario, "live") == 0) {
    LiveScreens(device);
    PutFrame(device);
    PutText(device, 1, 2, "EXITING TUNNELIX 0.53.", 7);
    device.Close(2, 2);
    std::exit(0);
  }
  if (std::strcmp(scenario, "exit") == 0) {
    device.ReadKey();
    std::exit(5);
  }
  for (;;) {
    uint8_t key = device.ReadKey();
    if (key == 'q') break;
    if (key == 0) {
      uint8_t scan = device.ReadKey();
      typed += "<" + std::to_string(scan) + ">";
      if (std::strcmp(scenario, "paste") == 0) {  // F5, F6 and F7 stand for a line, a number, a menu reading
        if (scan == KeyF5) device.PasteReader = PasteTarget::Line;
        if (scan == KeyF6) device.PasteReader = PasteTarget::Number;
        if (scan == KeyF7) device.PasteReader = PasteTarget::None;
      }
    } else {
      typed += "[" + std::to_string(key) + "]";
    }
    if (typed.size() > 78) typed.erase(0, typed.size() - 78);
    for (int c = 1; c <= 80; ++c) device.Text[3][c - 1] = TextCell{};
    PutText(device, 1, 4, typed, 14);
  }
  for (int r = 2; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) device.Text[r - 1][c - 1] = TextCell{};
  PutText(device, 1, 2, "EXITING TUNNELIX 0.53.", 7);
  PutText(device, 1, 3, "BYEBYE..", 14);
  device.Close(2, 3);
  std::exit(0);
}

const bool started = [] {
  if (const char* scenario = std::getenv("TUNNELIX_TERM_CHILD")) Run(scenario);
  return false;
}();

}  // namespace
