// Text conversions of the command-line companion: code page 437 to UTF-8, JSON strings, file names.
#include <cstdint>
#include <cstdio>

#include "cli/cli.h"
#include "platform/terminal_cp437.h"

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) AppendUtf8(out, Cp437Glyphs[c]);  // the glyphs the editor shows
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp == '"') {
      out += "\\\"";
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {  // C0, DEL and C1: never raw to a terminal
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(cp));
      out += buf;
    } else {
      AppendUtf8(out, char32_t(cp));
    }
  }
  return out + "\"";
}

namespace {

std::string_view BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsLvlAt(std::string_view s, size_t i) {
  if (i + 4 > s.size() || s[i] != '.') return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  return upper(s[i + 1]) == 'L' && upper(s[i + 2]) == 'V' && upper(s[i + 3]) == 'L';
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  std::string_view base = BaseName(path);
  size_t end = base.size();
  for (size_t i = 0; i < base.size(); ++i)
    if (IsLvlAt(base, i)) {
      end = i;
      break;
    }
  return std::string(base.substr(0, end < 8 ? end : 8));
}

std::string DefaultOutputPath(std::string_view path) {
  size_t n = path.size();
  if (n >= 4 && IsLvlAt(path, n - 4)) return std::string(path.substr(0, n - 4)) + ".86S";
  return std::string(path) + ".86S";
}
