// (being written)
#include "compiler/ti86_file.h"
