#include "support/screen.h"

#include "document/state.h"

ScriptedScreenTest::ScriptedScreenTest() {
  ResetState();
  SetDevice(&device);
}

ScriptedScreenTest::~ScriptedScreenTest() { SetDevice(nullptr); }

testing::AssertionResult AreaShows(const Screen& screen, int left, int top, int right, int bottom,
                                   const std::vector<std::string>& expected) {
  std::vector<std::string> seen;
  for (int r = top; r <= bottom; ++r) seen.push_back(screen.trimmed(r, left, right));
  std::vector<std::string> wanted = expected;
  wanted.resize(seen.size());
  if (seen == wanted && expected.size() <= seen.size()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "columns " << left << "-" << right << ", rows " << top << "-" << bottom << "\n";
  for (size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
    std::string s = i < seen.size() ? seen[i] : "(past the area)";
    std::string e = i < expected.size() ? expected[i] : "";
    failure << (s == e ? "   " : " ! ") << "row " << top + int(i) << "  seen: |" << s << "|\n"
            << "          wanted: |" << e << "|\n";
  }
  return failure;
}

testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected, int x0, int y0, int width,
                                    int height) {
  if (!actual.shown()) return testing::AssertionFailure() << "no picture was shown (text mode)";
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      if (actual.at(x, y) != expected.at(x, y) && differing++ == 0) firstX = x, firstY = y;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ; the first at (" << firstX << ", " << firstY
                                     << "): " << int(actual.at(firstX, firstY)) << " where "
                                     << int(expected.at(firstX, firstY)) << " was expected";
}

std::vector<const Snapshot*> ShotsOf(const ScriptedDevice& device, WaitKind wait) {
  std::vector<const Snapshot*> shots;
  for (const Snapshot& shot : device.Snapshots)
    if (shot.Wait == wait) shots.push_back(&shot);
  return shots;
}
