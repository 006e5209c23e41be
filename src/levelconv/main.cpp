#include <string>

#include "levelconv/levelconv.h"

// One argument: the file to convert in place. None (or an empty one): standard input to standard output.
int main(int argc, char** argv) { return RunLevelConv(argc > 1 ? argv[1] : ""); }
