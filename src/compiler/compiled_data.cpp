// (being written)
#include "compiler/compiled_data.h"
