// The independent reader of the variable files: libtifiles, the TI link library.
#pragma once

#include <string>

// Reads a ".86S" file with libtifiles and checks it holds one TI-86 string variable with this name
// and these contents (the C bytes of compiled data); checks the checksum as well.
void ExpectReadableByTifiles(const std::string& path, const std::string& name, const std::string& data);
