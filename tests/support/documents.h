// Documents built in tests the way the editor builds them.
#pragma once

#include <initializer_list>
#include <string>

#include "document/state.h"

// The four category counts and LevelCount, their sum; the levels themselves are left alone.
void SetCounts(int single, int multi, int race, int ctf);

// The document in State gets s, m, r and k levels of the four categories, each with the creation
// values of its category; the counts match. Game types and CompiledSize are left alone.
void MakeDocument(int single, int multi, int race, int ctf);

// Object k of a level; ObjectCount grows to include it.
void SetObject(Level& level, int k, int8_t type, int x1, int y1, int x2, int y2);

// The documents of the golden pictures (tests/preview/golden): one level of each category with
// walls of its kind (1 singleplayer, 2 multiplayer, 3 race, 4 CTF), and a field taller than the screen.
void GoldenFourCategories();
void GoldenTallField();

// The bytes of a list of numbers 0..255: Bytes({12, 0}).
std::string Bytes(std::initializer_list<int> bytes);

// A full document: 16 levels of each category, each with 128 objects, 32 balls and a description of
// its own, all from `seed` (the same seed, the same bytes).
void MakeFullDocument(unsigned seed);
