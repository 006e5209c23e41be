// The bouncy balls of level CurrentLevel: create, delete, and each ball's start and direction.
#pragma once

void EditBalls();
