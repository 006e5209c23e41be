// tunnelix-cli render and thumbs: the pictures of the two preview screens as PNG images.
#include <memory>
#include <ostream>

#include "cli/cli_common.h"
#include "document/state.h"
#include "preview/png.h"
#include "preview/renderer.h"
#include "preview/surface.h"

namespace {

constexpr long MaxScale = 16;

bool ScaleOption(std::string_view command, const ParsedArgs& a, long& scale, CliStreams& io) {
  scale = 1;
  auto it = a.Options.find("--scale");
  if (it == a.Options.end()) return true;
  if (ParseNumber(it->second, 1, MaxScale, scale)) return true;
  UsageError(command, "--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ", not '" + it->second + "'",
             io);
  return false;
}

int WritePicture(const std::string& output, Surface surface, long scale, const std::string& input, CliStreams& io) {
  PaletteEntry palette[256];
  PreviewPaletteColours(palette);
  return WriteOutput(output, EncodePng(surface, palette, int(scale)), input, io);
}

}  // namespace

int RenderCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("render", args, {"--highlight", "--scale"}, {}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("render");
    return ExitOk;
  }
  if (a.Positional.size() < 3) return UsageError("render", "needs FILE.LVL LEVEL OUT.png", io);
  if (a.Positional.size() > 3) return UsageError("render", "too many arguments", io);
  long level = 0, highlight = 0, scale = 1;
  if (!ParseNumber(a.Positional[1], 1, MaxLevels, level))
    return UsageError(
        "render", "LEVEL is a level number from 1 to " + std::to_string(MaxLevels) + ", not '" + a.Positional[1] + "'",
        io);
  if (auto it = a.Options.find("--highlight"); it != a.Options.end() && !ParseNumber(it->second, 0, MaxObjects, highlight))
    return UsageError("render",
                      "--highlight takes an object number from 0 to " + std::to_string(MaxObjects) + ", not '" +
                          it->second + "'",
                      io);
  if (!ScaleOption("render", a, scale, io)) return ExitUsage;

  const std::string& input = a.Positional[0];
  if (!LoadDocument(input, io)) return ExitFailure;
  if (level > Header().LevelCount)
    return FileError(ShownName(input), "there is no level " + std::to_string(level) + "; the file has " +
                                           std::to_string(Header().LevelCount) + " levels",
                     io);
  // The preview screen: graphics mode clears the screen to 0, then the level is drawn on it.
  auto screen = std::make_unique<SurfaceBuffer>();
  ClearSurface(OffScreen(*screen));
  RenderLevel(State.Document, int(level), int16_t(highlight), OffScreen(*screen));
  return WritePicture(a.Positional[2], OffScreen(*screen), scale, input, io);
}

int ThumbsCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("thumbs", args, {"--scale"}, {}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("thumbs");
    return ExitOk;
  }
  if (a.Positional.size() < 3) return UsageError("thumbs", "needs FILE.LVL N OUT.png", io);
  if (a.Positional.size() > 3) return UsageError("thumbs", "too many arguments", io);
  long n = 0, scale = 1;
  if (!ParseNumber(a.Positional[1], 1, 32, n))
    return UsageError("thumbs", "N is a shrink factor from 1 to 32, not '" + a.Positional[1] + "'", io);
  if (!ScaleOption("thumbs", a, scale, io)) return ExitUsage;

  const std::string& input = a.Positional[0];
  if (!LoadDocument(input, io)) return ExitFailure;
  auto screen = std::make_unique<SurfaceBuffer>();
  auto offScreen = std::make_unique<SurfaceBuffer>();
  ClearSurface(OffScreen(*screen));
  DrawManyLevels(State.Document, uint8_t(n), OffScreen(*offScreen), OffScreen(*screen));
  return WritePicture(a.Positional[2], OffScreen(*screen), scale, input, io);
}
