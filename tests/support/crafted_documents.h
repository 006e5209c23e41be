// Documents crafted to hold one problem each (and one none): the one table that tunnelix-cli
// check, the editor's problems list and COMPILE's question are all tested against, so the three
// cannot drift apart.
#pragma once

#include <string>
#include <vector>

// The document in State becomes a pack of s, m, r and k levels with their creation values, game
// types covering every level (as creating them in the levels list editor does) and every
// CompiledSize (and singleplayer name) current.
void MakePack(int s, int m, int r, int k);
// Sets every CompiledSize and singleplayer name as the level editor would.
void RefreshSizes();

struct CraftedDocument {
  const char* What;
  void (*Craft)();  // breaks the clean pack
  std::vector<std::string> Problems;  // the lines check prints after "FILE: "
  bool KeepSizes = false;  // the problem is a stored size itself
};

// The first holds no problem; each other one problem (a few lines where one fault brings more).
extern const std::vector<CraftedDocument> CraftedDocuments;

// ResetState, the clean pack (levels 1-3 singleplayer, 4-5 multiplayer, 6 race, 7 CTF, all as the
// editor creates them), then the document's fault, then the sizes as the level editor keeps them.
void MakeCrafted(const CraftedDocument& d);
