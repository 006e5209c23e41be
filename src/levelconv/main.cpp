#include <string>
#include <vector>

#include "levelconv/levelconv.h"

int main(int argc, char** argv) { return LevelConvCommandLine(std::vector<std::string>(argv + 1, argv + argc)); }
