// (being written)
#include "platform/files.h"
