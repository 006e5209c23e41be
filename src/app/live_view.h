// The level beside the text screens (the device's live view): the level a screen asked for with
// ShowLiveLevel, as RenderLevel draws it, and a caption line under it.
#pragma once

#include <string>

#include "platform/device.h"

// Set as LiveViewHook: level State.LiveLevel with object State.LiveHighlight on top, drawn again only
// when the document or the wish changed; an empty room when no level of the file is asked for.
void DrawLiveView(LiveView& view);

// The caption of level n: its number, category (and number within it) and name, its field size, its
// compiled record's bytes and what the whole compiled file leaves of the calculator's user memory.
std::string LiveCaption(int n);
