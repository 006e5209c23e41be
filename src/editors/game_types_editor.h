// Which levels each of the nine game modes plays.
#pragma once

void EditGameTypes();
