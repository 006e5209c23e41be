// What a working file may be called: the rule for FileName, the name without ".LVL", wherever a
// name comes from (the chooser's prompts, the command line).
#pragma once

#include <string_view>

// The characters a name may hold besides ASCII letters and digits: those of a DOS file name but the
// backquote, which shells read. None is a path separator, a wildcard, a dot, a space or a control
// character.
constexpr std::string_view FileNamePunctuation = "_-!#$%&'()@^{}~";

// True for 1 to 8 letters, digits and FileNamePunctuation: NAME.LVL is then always one file of the
// current folder, listed by the chooser and usable in a shell as it is.
bool IsAllowedFileName(std::string_view name);
