#include "app/file_names.h"

#include "document/state.h"

bool IsAllowedFileName(std::string_view name) {
  if (name.empty() || name.size() > size_t(decltype(State.FileName)::Max)) return false;
  for (char c : name) {
    bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && FileNamePunctuation.find(c) == std::string_view::npos) return false;
  }
  return true;
}
