// The wall objects of level CurrentLevel: the list screen, and the screen of one object.
#pragma once

void EditObjects();
void EditObject(int k);
