// (being written)
#include "document/level_file.h"
