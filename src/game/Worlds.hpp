#pragma once
// The worlds: runs of levels built around one idea each, taught on the world's first level and
// closed by a finale on its last. The selection screen marks where a world begins; the level
// tools report their figures per world.

#include <array>

namespace smile {

struct World {
  int firstLevel;    // 1-based
  int lastLevel;     // 1-based, inclusive; the world's finale
  const char* name;  // shown to the player
  const char* idea;  // the prop or skill the world teaches, for the tools and the help
};

// Contiguous, in order, covering 1..100. A world's first and last levels are drawn by hand
// (scenes/levelNN.json): the first teaches the idea, with the idea as its solution, and the last
// closes the world with everything it taught; the level generator fills the levels between.
inline constexpr std::array<World, 7> kWorlds{{
    {1, 14, "First Smiles", "aim at a face and let the faces chain"},
    {15, 28, "Stone Garden", "blocks in the way: bank off a wall"},
    {29, 42, "Blue Crowd", "blue faces in the way: thread the gap"},
    {43, 56, "Gatehouse", "a gate opened by its pad: the pad first"},
    {57, 70, "Bounce House", "bumpers kick the ball on: aim at the bumper"},
    {71, 85, "Far Doors", "portals: shoot into one, come out of the other"},
    {86, 100, "Ice Works", "ice blocks break after some hits: clear the way first"},
}};

/// The world begins here: the level that teaches its idea is drawn by hand.
constexpr bool teachesWorld(int level) {
  for (const World& w : kWorlds)
    if (w.firstLevel == level) return true;
  return false;
}

/// The world's finale, drawn by hand.
constexpr bool closesWorld(int level) {
  for (const World& w : kWorlds)
    if (w.lastLevel == level) return true;
  return false;
}

/// Index into kWorlds of the world holding level K (1..100); -1 outside.
constexpr int worldOfLevel(int level) {
  for (int w = 0; w < static_cast<int>(kWorlds.size()); ++w) {
    if (level >= kWorlds[w].firstLevel && level <= kWorlds[w].lastLevel) return w;
  }
  return -1;
}

}  // namespace smile
