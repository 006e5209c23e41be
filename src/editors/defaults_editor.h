// The file-wide settings: hiscore name, end type and message, default sprite.
#pragma once

void DefaultsEditor();
