// The terminfo reader: every entry of the system's database as ncurses itself reads it, entries built
// here for the format's corners, damaged ones, and where an entry is looked for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/terminfo.h"
#include "tests/support/scratch_dir.h"

// Last: the header defines a macro for every capability's long name.
#include <curses.h>
#include <term.h>

namespace {

// A compiled entry: the names, booleans, numbers (16 or 32 bits; -1 absent, -2 cancelled) and
// strings by index (nullopt absent).
std::string Compiled(bool wideNumbers, const std::string& names, const std::vector<int8_t>& booleans,
                     const std::vector<int>& numbers, const std::vector<std::optional<std::string>>& strings) {
  std::string table, offsets;
  auto put16 = [](std::string& out, int v) {
    out += char(v & 255);
    out += char(v >> 8 & 255);
  };
  for (const auto& s : strings) {
    put16(offsets, s ? int(table.size()) : -1);
    if (s) table += *s + '\0';
  }
  std::string out;
  put16(out, wideNumbers ? 01036 : 0432);
  for (size_t n : {names.size() + 1, booleans.size(), numbers.size(), strings.size(), table.size()}) put16(out, int(n));
  out += names + '\0';
  for (int8_t b : booleans) out += char(b);
  if (out.size() % 2) out += '\0';
  for (int n : numbers) {
    put16(out, n);
    if (wideNumbers) put16(out, n < 0 ? 0xFFFF : n >> 16);
  }
  return out + offsets + table;
}

// An entry with the capabilities the renderer asks about at their standard places.
std::string WithCapabilities(bool wideNumbers, int colours, bool bce, const std::string& ech, const std::string& el1) {
  std::vector<int8_t> booleans(29, 0);
  booleans[28] = bce;
  std::vector<int> numbers(14, -1);
  numbers[13] = colours;
  std::vector<std::optional<std::string>> strings(270);
  if (!ech.empty()) strings[37] = ech;
  if (!el1.empty()) strings[269] = el1;
  strings[8] = "\x1b[%i%p1%dG";
  strings[127] = "\x1b[%i%p1%dd";
  strings[121] = "%p1%c\x1b[%p2%{1}%-%db";
  return Compiled(wideNumbers, "test|a test entry", booleans, numbers, strings);
}

std::vector<int8_t> Cancelled() {
  std::vector<int8_t> booleans(29, 1);
  booleans[28] = -2;
  return booleans;
}

std::vector<int> Colours(int n) {
  std::vector<int> numbers(14, 3);
  numbers[13] = n;
  return numbers;
}

TEST(Terminfo, EntriesBuiltForTheFormatsCorners) {
  struct Case {
    const char* what;
    std::string bytes;
    bool bce;
    int colours;
    bool ech, el1;
  };
  const Case cases[] = {
      {"16-bit numbers", WithCapabilities(false, 256, true, "\x1b[%p1%dX", "\x1b[1K"), true, 256, true, true},
      {"32-bit numbers", WithCapabilities(true, 1 << 24, false, "\x1b[%p1%dX", ""), false, 1 << 24, true, false},
      {"a cancelled number", WithCapabilities(false, -2, true, "", "\x1b[1K"), true, -1, false, true},
      {"padding is no part of the form", WithCapabilities(false, 8, false, "\x1b[%p1%dX$<5>", "$<3/>\x1b[1K"), false, 8, true, true},
      {"another form is not ours", WithCapabilities(false, 8, false, "\x1b[%p1%dP", "\x1b[1;K"), false, 8, false, false},
      {"a cancelled boolean", Compiled(false, "c", Cancelled(), {}, {}), false, -1, false, false},
      {"names and booleans of even length", Compiled(false, "abc|d", std::vector<int8_t>(29, 1), Colours(77), {}), true, 77, false, false},
      {"too few capabilities for ours", Compiled(true, "short", {1}, {}, {std::string("x")}), false, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminfoEntry e;
    ASSERT_TRUE(ReadTerminfoEntry(c.bytes, e));
    EXPECT_TRUE(e.Found);
    EXPECT_EQ(e.BackgroundErase, c.bce);
    EXPECT_EQ(e.Colours, c.colours);
    EXPECT_EQ(e.EraseCharacters, c.ech);
    EXPECT_EQ(e.EraseLineStart, c.el1);
  }
  TerminfoEntry e;
  std::string built = WithCapabilities(false, 8, true, "", "");
  ASSERT_TRUE(ReadTerminfoEntry(built, e));
  EXPECT_TRUE(e.ColumnAddress && e.RowAddress && e.Repeat);
}

// A file that is no entry, or is cut short, is refused and leaves the record as it was; reading
// never goes past the bytes (the fuzz target tries the rest).
TEST(Terminfo, DamagedEntriesAreRefused) {
  std::string good = WithCapabilities(true, 256, true, "\x1b[%p1%dX", "\x1b[1K");
  std::string wrongMagic = good, negativeCount = good, tableTooLong = good;
  wrongMagic[0] = 0x1B;
  negativeCount[5] = char(0x80);  // the boolean count
  tableTooLong[11] = char(0x7F);  // the string table's size
  for (const std::string& bytes : {std::string(), std::string(11, '\0'), wrongMagic, negativeCount, tableTooLong}) {
    TerminfoEntry e;
    e.Colours = 99;
    EXPECT_FALSE(ReadTerminfoEntry(bytes, e));
    EXPECT_FALSE(e.Found);
    EXPECT_EQ(e.Colours, 99);
  }
  for (size_t length = 0; length < good.size(); ++length) {
    TerminfoEntry e;
    EXPECT_FALSE(ReadTerminfoEntry(good.substr(0, length), e)) << length;
  }
  // A string whose offset points past the table, or that runs to its end unterminated, is absent.
  std::string pastTable = good;
  size_t echOffset = 12 + 18 + 29 + 1 + 4 * 14 + 2 * 37;  // header, names, booleans, padding, numbers
  pastTable[echOffset] = char(0xF0);
  pastTable[echOffset + 1] = 0x7F;
  TerminfoEntry e;
  ASSERT_TRUE(ReadTerminfoEntry(pastTable, e));
  EXPECT_FALSE(e.EraseCharacters);
  EXPECT_TRUE(e.EraseLineStart);
  std::string unterminated = good;
  unterminated.pop_back();  // el1 is the table's last string: its end goes, and the table is shorter
  int table = uint8_t(good[10]) | uint8_t(good[11]) << 8;
  unterminated[10] = char((table - 1) & 255);
  unterminated[11] = char((table - 1) >> 8);
  ASSERT_TRUE(ReadTerminfoEntry(unterminated, e));
  EXPECT_FALSE(e.EraseLineStart);
  EXPECT_TRUE(e.EraseCharacters);
}

// What ncurses says of a capability, in the reader's terms.
bool NcursesHasForm(const char* name, const char* form) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return false;
  return std::regex_replace(std::string(s), std::regex("\\$<[^>]*>"), "") == form;
}

// Every entry of Debian's database (both number formats occur), found as ncurses finds it and read
// as ncurses reads it.
TEST(Terminfo, EveryEntryOfTheSystemReadsAsNcursesReadsIt) {
  std::vector<std::string> dirs = TerminfoDirectories(getenv("TERMINFO"), getenv("HOME"), getenv("TERMINFO_DIRS"));
  std::set<std::string> names;
  for (const std::string& dir : dirs) {
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir, error))
      if (file.is_regular_file()) names.insert(file.path().filename().string());
  }
  ASSERT_GT(names.size(), 100u) << "the terminfo database (ncurses-base, ncurses-term) is missing";
  int null = open("/dev/null", O_WRONLY);
  int compared = 0, withBce = 0, direct = 0;
  for (const std::string& name : names) {
    int status = 0;
    if (setupterm(name.c_str(), null, &status) != OK) continue;  // hardcopy or generic: ncurses gives no reading
    SCOPED_TRACE(name);
    TerminfoEntry e = FindTerminfoEntry(name.c_str(), dirs);
    ASSERT_TRUE(e.Found);
    EXPECT_EQ(e.BackgroundErase, tigetflag("bce") == 1);
    int colours = tigetnum("colors");
    EXPECT_EQ(e.Colours, colours < 0 ? -1 : colours);
    EXPECT_EQ(e.EraseCharacters, NcursesHasForm("ech", "\x1b[%p1%dX"));
    EXPECT_EQ(e.EraseLineStart, NcursesHasForm("el1", "\x1b[1K"));
    EXPECT_EQ(e.ColumnAddress, NcursesHasForm("hpa", "\x1b[%i%p1%dG"));
    EXPECT_EQ(e.RowAddress, NcursesHasForm("vpa", "\x1b[%i%p1%dd"));
    EXPECT_EQ(e.Repeat, NcursesHasForm("rep", "%p1%c\x1b[%p2%{1}%-%db"));
    withBce += e.BackgroundErase;
    direct += e.Colours >= 1 << 24;
    ++compared;
    del_curterm(cur_term);
    if (HasFailure()) break;
  }
  close(null);
  EXPECT_GT(compared, 1000);
  EXPECT_GT(withBce, 10);
  EXPECT_GT(direct, 0);  // the 32-bit number format was among them
}

TEST(Terminfo, SearchedWhereNcursesLooksInItsOrder) {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), system.begin(), system.end());
    return first;
  };
  EXPECT_EQ(TerminfoDirectories(nullptr, nullptr, nullptr), system);
  EXPECT_EQ(TerminfoDirectories("", "", ""), system);
  EXPECT_EQ(TerminfoDirectories("/t", "/h", "/a::/b"), with({"/t", "/h/.terminfo", "/a", "/usr/share/terminfo", "/b"}));
  EXPECT_EQ(TerminfoDirectories(nullptr, "/h", "/a"), with({"/h/.terminfo", "/a"}));

  ScratchDir first, second;
  std::filesystem::create_directories(first.Path / "x");
  std::filesystem::create_directories(second.Path / "78");  // by the first letter's hex code
  std::filesystem::create_directories(second.Path / "b");
  first.Write("x/xfirst", WithCapabilities(false, 8, true, "", ""));
  second.Write("78/xfirst", WithCapabilities(false, 256, false, "", ""));
  second.Write("78/xhex", WithCapabilities(false, 88, false, "", ""));
  first.Write("x/xbroken", "no entry");
  second.Write("78/xbroken", WithCapabilities(false, 16, false, "", ""));
  std::filesystem::create_directories(second.Path / "b" / "b");
  second.Write("b/b/bad", WithCapabilities(false, 16, false, "", ""));  // where "b/bad" would lead
  second.Write(".bad", WithCapabilities(false, 16, false, "", ""));     // where ".bad" would lead
  std::vector<std::string> dirs = {first.Path.string(), second.Path.string()};
  EXPECT_EQ(FindTerminfoEntry("xfirst", dirs).Colours, 8);   // the first directory that has it
  EXPECT_EQ(FindTerminfoEntry("xhex", dirs).Colours, 88);
  EXPECT_EQ(FindTerminfoEntry("xbroken", dirs).Colours, 16);  // a damaged one is passed over
  EXPECT_FALSE(FindTerminfoEntry("xnone", dirs).Found);
  // No name that would be a path, or hidden, or none at all.
  for (const char* name : {"", ".bad", "b/bad", static_cast<const char*>(nullptr)})
    EXPECT_FALSE(FindTerminfoEntry(name, {second.Path.string()}).Found) << (name ? name : "null");
}

}  // namespace
